/*
 * Drives the paced serial exchange with the device: text goes out one character at a time with two
 * pacing ticks between characters, a connection test sets `verbunden`, and commands are framed,
 * checked against their expected answer and retried. Received bytes collect in buffer_ while the
 * link is the reader's consumer. Each continuation is kept in a member callback and exchanged out
 * before it runs, so it can start the next step itself. Starting a new text or command replaces
 * the stored callback.
 */
#include "device/device_link.h"

#include <utility>

namespace velko {
namespace {
constexpr const char* kNoConnection = "F E H L E R : Keine Verbindung zum Tolvaris m\xF6glich";
constexpr const char* kNotFound = "Tolvaris nicht gefunden";
constexpr int kAttempts = 3;
}  // namespace

DeviceLink::DeviceLink(Clock& clock, CommPort& port, PortReader& reader, DeviceView& view)
    : Timer6(clock.make_timer(50, [this] { on_pacing_tick(); })),
      port_(port),
      reader_(reader),
      view_(view) {}

void DeviceLink::take_line() {
    reader_.set_consumer(this);
}

// The consumer is switched before the buffered bytes are moved out, so bytes arriving later go
// straight to `next`. buffer_ is emptied whether or not it is handed over.
void DeviceLink::release_line(ReceivedBytes& next, bool hand_over) {
    reader_.set_consumer(&next);
    std::string bytes = std::exchange(buffer_, std::string());
    if (hand_over && !bytes.empty()) {
        next.on_receive_tick(std::move(bytes));
        reader_.wake();
    }
}

// The link is over either way; a device that did not get the "ß" is reset
// by the next connection test.
void DeviceLink::say_goodbye() {
    // Nothing is written when no connection was made. The write result is ignored because
    // `verbunden` is cleared either way.
    if (!verbunden)
        return;
    (void)port_.write(std::string(1, kLinkReset));
    verbunden = false;
}

// Replaces any text still going out. With an empty text, send_next_character finds pos_ 0 >= size
// 0 and calls `done` before this returns.
void DeviceLink::text_senden(std::string text, Done done) {
    text_ = std::move(text);
    pos_ = 0;
    after_text_ = std::move(done);
    sending_ = true;
    send_next_character();
}

void DeviceLink::send_next_character() {
    if (pos_ >= text_.size()) {
        sending_ = false;
        Timer6->stop();
        // Exchanged before the call, so a `done` that starts the next text keeps its own callback.
        if (Done done = std::exchange(after_text_, nullptr))
            done();
        return;
    }
    // A character waits for two ticks after it went out.
    if (const PortWrite r = port_.write(std::string(1, text_[pos_])); !r.ok()) {
        write_failed(r.error);
        return;
    }
    // The counter starts again for each character, and the timer is restarted so that the two
    // ticks are counted from this write.
    taktzaehler = 0;
    takt_aktiv = true;
    Timer6->stop();
    Timer6->start();
}

void DeviceLink::on_pacing_tick() {
    if (!takt_aktiv)
        return;
    // Example: the first tick after a write makes taktzaehler 1 and returns. The second makes it
    // 2, and only then does pos_ move on.
    if (++taktzaehler < 2)
        return;
    takt_aktiv = false;
    ++pos_;
    send_next_character();
}

void DeviceLink::verbindung_pruefen(Done done) {
    after_test_ = std::move(done);
    second_test_ = false;
    buffer_.clear();
    // buffer_ is cleared first so the test judges only what comes back for this one character.
    text_senden(std::string(1, kAttention), [this] { after_connection_test(); });
}

void DeviceLink::after_connection_test() {
    const bool was = verbunden;
    if (!second_test_) {
        if (buffer_ == std::string(1, kAttention)) {
            verbunden = true;
        } else {
            // Something else came first: "ß" resets the device's side, and
            // an "ä" anywhere in what comes back counts.
            second_test_ = true;
            text_senden(std::string{kLinkReset, kAttention}, [this] { after_connection_test(); });
            return;
        }
    } else {
        verbunden = buffer_.find(kAttention) != std::string::npos;
    }
    // Only a change from unconnected to connected counts, so a repeated successful test of a live
    // link adds nothing.
    if (verbunden && !was)
        ++connections;
    buffer_.clear();
    if (Done done = std::exchange(after_test_, nullptr))
        done();
}

void DeviceLink::befehl_senden(DeviceCommand command, Answered done) {
    command_ = std::move(command);
    after_command_ = std::move(done);
    attempt_ = 0;
    // go runs at once when connected, otherwise as the test's continuation. After a failed test it
    // reports not_connected and sends nothing.
    auto go = [this] {
        if (!verbunden) {
            view_.status_melden(kNoConnection);
            view_.error_label(kNotFound, kRed);
            // attempt_ is zeroed before the callback, so busy() is false when the callback runs
            // and it can send the next command.
            attempt_ = 0;
            if (Answered d = std::exchange(after_command_, nullptr))
                d({CommandOutcome::not_connected, kNoConnection});
            return;
        }
        try_command();
    };
    if (verbunden)
        go();
    else
        verbindung_pruefen(go);
}

void DeviceLink::try_command() {
    // Tries count from 1, and after_command retries only while attempt_ < kAttempts, so a command
    // goes out at most three times.
    ++attempt_;
    buffer_.clear();
    text_senden(device_frame(command_.befehl), [this] { after_command(); });
}

void DeviceLink::after_command() {
    if (answer_accepted(buffer_, command_.antwortlaenge, command_.r1, command_.r2)) {
        attempt_ = 0;
        if (Answered d = std::exchange(after_command_, nullptr))
            d({CommandOutcome::answered, {}});
        return;
    }
    text_senden(device_frame("w001"), [this] {
        if (attempt_ < kAttempts) {
            try_command();
            return;
        }
        view_.status_melden(command_.fehlertext);
        attempt_ = 0;
        if (Answered d = std::exchange(after_command_, nullptr))
            d({CommandOutcome::failed, command_.fehlertext});
    });
}

void DeviceLink::write_failed(const std::string& error) {
    Timer6->stop();
    takt_aktiv = false;
    sending_ = false;
    after_text_ = nullptr;
    verbunden = false;
    view_.status_line("Senden an den Tolvaris fehlgeschlagen: " + error);
    // A connection test ends unconnected, and a command waiting on it says so.
    if (Done d = std::exchange(after_test_, nullptr)) {
        d();
        return;
    }
    if (Answered d = std::exchange(after_command_, nullptr)) {
        view_.status_melden(command_.fehlertext);
        attempt_ = 0;
        d({CommandOutcome::failed, command_.fehlertext});
    }
}

// Drops every stored callback without calling it. verbunden, connections and buffer_ stay as they
// are.
void DeviceLink::stop() {
    Timer6->stop();
    takt_aktiv = false;
    sending_ = false;
    attempt_ = 0;
    after_text_ = nullptr;
    after_command_ = nullptr;
    after_test_ = nullptr;
}

}  // namespace velko
