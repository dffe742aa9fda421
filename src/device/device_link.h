#pragma once
// The paced command link to the Tolvaris. Characters go out one at a time,
// each followed by two ticks of `Timer6` (50 ms): the device reads slowly. A
// command goes out framed with CR and is tried up to three times, "w001"
// between the tries, until its answer has the length and checksum asked for.
// While it sends, the link takes every byte the port reader delivers as the
// answer; nobody else clears it. Each wait is a state resumed by a tick.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "device/device_answer.h"
#include "device/device_view.h"
#include "platform/clock.h"
#include "serial/comm_port.h"
#include "serial/port_reader.h"

namespace velko {

struct DeviceCommand {
    DeviceCommand(std::string befehl_text = {}, int length = 0, std::string error_text = {},
                  ExcludedRange range1 = {}, ExcludedRange range2 = {})
        : befehl(std::move(befehl_text)),
          antwortlaenge(length),
          fehlertext(std::move(error_text)),
          r1(range1),
          r2(range2) {}
    std::string befehl;
    int antwortlaenge = 0;   // 0: the answer is not verified
    std::string fehlertext;  // logged when every try failed
    ExcludedRange r1, r2;
};

// How a command ended: answered as asked, every try failed, or no
// connection could be made (nothing went out).
enum class CommandOutcome { answered, failed, not_connected };

// How a command ended, with the text the link logged for a failed command or
// a missing connection (a command may have none).
struct CommandResult {
    CommandOutcome outcome = CommandOutcome::answered;
    std::string error;
};

// How a device operation ended. Each failure on the way is logged as it
// happens; the last one's text is the operation's error, and a failure whose
// command has no text leaves none.
struct OperationResult {
    bool failed = false;
    std::string error;
    void fail(std::string text) {
        failed = true;
        error = std::move(text);
    }
    void note(const CommandResult& r) {
        if (r.outcome != CommandOutcome::answered)
            fail(r.error);
    }
    // What a later part of the operation ended with.
    void then(const OperationResult& later) {
        if (later.failed)
            fail(later.error);
    }
};
using Finished = std::function<void(const OperationResult&)>;
// For a caller that goes on the same way however the operation ended.
inline Finished then_anyway(std::function<void()> next) {
    return [next = std::move(next)](const OperationResult&) { next(); };
}

// The original design's flag `fehler` after a command: false once a command
// went out and was answered, true when every try failed, unchanged when
// there was no connection.
inline bool fehler_after(bool fehler, CommandOutcome outcome) {
    return outcome == CommandOutcome::not_connected ? fehler : outcome == CommandOutcome::failed;
}

class DeviceLink : public ReceivedBytes {
  public:
    DeviceLink(Clock& clock, CommPort& port, PortReader& reader, DeviceView& view);

    using Done = std::function<void()>;
    using Answered = std::function<void(const CommandResult&)>;

    // The line is the link's from here: every byte the port gives is answer.
    void take_line();
    // The line goes back to `next`; with `hand_over` the bytes that came since
    // the last command (the start of a stream) go to it as one chunk.
    void release_line(ReceivedBytes& next, bool hand_over);

    void text_senden(std::string text, Done done);
    // Device mode or the program ends: a connected device is told, with "ß",
    // that the link is over.
    void say_goodbye();
    void verbindung_pruefen(Done done);
    // Sends one command; `done` learns how it ended, and the answer is in
    // answer() then.
    void befehl_senden(DeviceCommand command, Answered done);
    // Ends what runs, without calling its `done` (the program ends, or the
    // port went away under a download).
    void stop();

    const std::string& answer() const { return buffer_; }
    void clear_answer() { buffer_.clear(); }
    bool busy() const { return sending_ || attempt_ > 0; }

    void on_receive_tick(std::string chunk) override { buffer_ += chunk; }
    bool wants_ticks() const override { return false; }
    bool wants_each_chunk() const override { return true; }

    bool verbunden = false;
    // Counts the connections made: a download of an earlier one may have
    // been of another device, or of a card since changed.
    std::uint64_t connections = 0;
    bool takt_aktiv = false;
    std::int16_t taktzaehler = 0;
    std::unique_ptr<Timer> Timer6;  // the pacing, 50 ms, only while a character waits

  private:
    void send_next_character();
    // The port refused a character: the link is broken, and what waits for an
    // answer ends now as failed instead of waiting for one that cannot come.
    void write_failed(const std::string& error);
    void on_pacing_tick();
    void after_connection_test();
    void try_command();
    void after_command();

    CommPort& port_;
    PortReader& reader_;
    DeviceView& view_;
    std::string buffer_;
    // What is being sent, and what comes after.
    std::string text_;
    std::size_t pos_ = 0;
    bool sending_ = false;
    Done after_text_;
    // The command being tried.
    DeviceCommand command_;
    int attempt_ = 0;
    Answered after_command_;
    Done after_test_;
    bool second_test_ = false;
};

}  // namespace velko
