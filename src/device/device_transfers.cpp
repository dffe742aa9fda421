/*
 * Drives the device's transfers: the download, the reconstruction, the read-out through the
 * device, the delete and the import of a card file. Device operations start as jobs on p_.jobs.
 * start_stream tells the receive path what to expect, marks the transfer running, starts the 500
 * ms progress tick, holds the job queue and sends the command. The received text comes back
 * through route: a live read-out is saved printout by printout at once, and other streams go to
 * StreamStoring. StreamStoring's progress and finished events update the status line and, in
 * on_stream_stored, clear the running flags, check the count, release the queue and run the
 * callbacks.
 */
#include "device/device_transfers.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "archive/printout_origin.h"

namespace velko {
namespace {

// Shown when a download from the device stored a different number of printouts than the device
// reported.
constexpr const char* kCountMismatch = "Fehler beim \"Tolvaris-Auslesen\"! Bitte erneut starten!";

// Rounds the milliseconds to whole seconds and switches to minutes from 60 s on. For example,
// 125,400 ms gives 125 s, "noch etwa 2 min 05 s", and 59,400 ms gives 59 s, "noch etwa 59 s".
std::string time_left_text(double ms) {
    const long long s = static_cast<long long>(ms / 1000 + 0.5);
    char buf[64];
    if (s >= 60)
        std::snprintf(buf, sizeof buf, "noch etwa %lld min %02lld s", s / 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "noch etwa %lld s", s);
    return buf;
}

}  // namespace

// Members start in declaration order. Timer5 comes first and so must use parts.clock, since p_ is
// not built yet. storing_ follows p_ and uses its references, which still point at the same
// objects after parts is moved.
DeviceTransfers::DeviceTransfers(Parts parts)
    : Timer5(parts.clock.make_timer(500, [this] { on_progress_tick(); })),
      p_(std::move(parts)),
      storing_(p_.clock, p_.saver) {
    // The storing's events are bound once here, so every stream's progress and end reach these two
    // handlers.
    storing_.events.progress = [this](const auto& p) { on_storing_progress(p); };
    storing_.events.finished = [this](const auto& p) { on_stream_stored(p); };
}

void DeviceTransfers::stop() {
    Timer5->stop();
}

// The flag is assigned only in this setter and its twin, so the view's buttons change together
// with the flags.
void DeviceTransfers::set_download_running(bool on) {
    download_running_ = on;
    p_.view.download_running(on);
}

void DeviceTransfers::set_reconstruction_running(bool on) {
    reconstruction_running_ = on;
    p_.view.reconstruction_running(on);
}

// The command goes out last; what the device sends after it belongs to the
// receive path, which holds the line until the stream has ended.
void DeviceTransfers::start_stream(TransferCommand command, std::function<void()> done) {
    // The receive path learns the command before anything is sent. Its pending() value then
    // decides stream_total and what the progress tick shows.
    p_.receive.expect(command);
    if (command == TransferCommand::download)
        set_download_running(true);
    else if (command == TransferCommand::reconstruction)
        set_reconstruction_running(true);
    // This start time is the base of the pace computed in stream_time_left.
    stream_started_ms_ = p_.clock.now_ms();
    Timer5->start();
    // A read-out gets no progress bar.
    if (command != TransferCommand::readout)
        p_.view.balken_zeigen();
    // Holds the job queue. transfer_finished, on_stream_stored or a cancel releases it again.
    p_.jobs.hold();
    p_.jobs.hand_over_at_end();
    // done runs once the command's result arrives, whatever that result holds.
    p_.link.befehl_senden({wire_text(command)},
                          [done = std::move(done)](const CommandResult&) { done(); });
}

void DeviceTransfers::download_click() {
    // One button has three meanings. While stored printouts are being written it cancels the
    // storing, while a download arrives it stops the device, and otherwise it starts a download.
    if (storing_.running()) {
        storing_.cancel();
        return;
    }
    if (download_running_) {
        // "S" stops the device; what came so far is dropped, the printouts
        // are still on the card.
        p_.jobs.enqueue_first([this](auto done) {
            p_.link.befehl_senden({"S"}, [this, done](const CommandResult&) {
                // The answer, the received text and the pending stream are all cleared before the
                // flag drops and the queue is released.
                p_.link.clear_answer();
                p_.receive.drop_received();
                p_.receive.abandon();
                set_download_running(false);
                Timer5->stop();
                p_.view.balken_verbergen();
                p_.view.status_line(
                    "Ausdrucke auslesen abgebrochen, nichts gespeichert, die Ausdrucke bleiben "
                    "im Tolvaris.");
                p_.jobs.release();
                // The card status is checked last, and this job ends only after that.
                p_.status.mmc_status_pruefen(TransferCommand::none, then_anyway(done));
            });
        });
        return;
    }
    p_.jobs.enqueue([this](auto done) {
        auto go = [this, done] {
            // With no printouts on the card, nothing is sent and the job ends after the message.
            if (p_.state.ausdruckanzahl < 1) {
                p_.view.message("Ausdrucke vom Tolvaris auslesen",
                                "Auf der Karte im Tolvaris sind keine Ausdrucke vorhanden!");
                done();
                return;
            }
            start_stream(TransferCommand::download, done);
        };
        // While the size is still 0, a status query runs first and go follows it.
        if (p_.state.dateigroesse == 0)
            p_.status.status_abfragen(then_anyway(go));
        else
            go();
    });
}

void DeviceTransfers::reconstruction_click() {
    if (storing_.running()) {
        storing_.cancel();
        return;
    }
    if (reconstruction_running_) {
        // A bare "S" stops the device; what came so far is kept and saved
        // once the line falls silent.
        set_reconstruction_running(false);
        p_.view.balken_verbergen();
        p_.view.time_left("");
        // "S" goes out only when the link is idle. No job is queued for it, unlike the download's
        // stop.
        if (!p_.link.busy())
            p_.link.text_senden("S", nullptr);
        return;
    }
    p_.jobs.enqueue([this](auto done) {
        // Unlike the download, no printout count is checked before the start.
        auto go = [this, done] { start_stream(TransferCommand::reconstruction, done); };
        if (p_.state.dateigroesse == 0)
            p_.status.status_abfragen(then_anyway(go));
        else
            go();
    });
}

void DeviceTransfers::direct_readout(
    std::function<std::pair<std::string, std::string>()> code_bilden,
    std::function<void()> started) {
    // An earlier read-out through the device that never got an answer does
    // not block this one.
    if (p_.jobs.held() && p_.receive.pending() == TransferCommand::readout &&
        !p_.receive.Timer2->is_active()) {
        p_.receive.abandon();
        Timer5->stop();
        p_.jobs.release();
    }
    p_.jobs.enqueue([this, code_bilden = std::move(code_bilden),
                     started = std::move(started)](auto done) {
        // The key code and options are written first, and then the read-out command goes out
        // through start_stream. started and done run only after that command's result.
        auto send = [this, code_bilden, started, done] {
            p_.receive.expect(TransferCommand::readout);
            // A null code_bilden writes two empty strings.
            const auto [key, options] =
                code_bilden ? code_bilden() : std::pair<std::string, std::string>{};
            p_.settings.write_codes(key, options, [this, started, done](const OperationResult&) {
                start_stream(TransferCommand::readout, [this, started, done] {
                    // Without the device the user must see why nothing comes.
                    if (!p_.link.verbunden)
                        p_.view.show_device_tab();
                    if (started)
                        started();
                    done();
                });
            });
        };
        // When the link is not connected, a status query runs first and send follows it.
        if (!p_.link.verbunden)
            p_.status.status_abfragen(then_anyway(send));
        else
            send();
    });
}

// Chains three steps inside one job: the delete command, the card check and the status query.
// result gathers each outcome in that order, and finished gets it before done ends the job.
void DeviceTransfers::delete_printouts(std::function<void()> sent, Finished finished) {
    p_.jobs.enqueue([this, sent = std::move(sent), finished = std::move(finished)](auto done) {
        p_.link.befehl_senden(
            {"l001", 0, "F E H L E R  beim L\xF6schen (l001)"},
            [this, done, sent, finished](const CommandResult& r) {
                OperationResult result;
                result.note(r);
                // sent runs only if the link is still connected once the command has answered.
                if (p_.link.verbunden && sent)
                    sent();
                p_.link.clear_answer();
                p_.status.mmc_status_pruefen(
                    TransferCommand::none,
                    [this, done, finished, result](const OperationResult& card) mutable {
                        result.then(card);
                        p_.status.status_abfragen(
                            [done, finished, result](const OperationResult& status) mutable {
                                result.then(status);
                                if (finished)
                                    finished(result);
                                done();
                            });
                    });
            });
    });
}

void DeviceTransfers::import_card(CardFile card, std::string path) {
    // The path is kept first, because route_readout and route_stream read it for the printouts'
    // origin.
    card_path_ = std::move(path);
    if (card.no_printouts) {
        p_.view.message("Ausdrucke vom Kartenleser auslesen",
                        "In der ausgew\xE4hlten Datei sind keine Ausdrucke vorhanden!");
        return;
    }
    // An empty file without the no-printouts mark is skipped with no message.
    if (card.data.empty())
        return;
    // Any kind other than readout is routed as a download.
    route(card.kind == StreamKind::readout ? TransferCommand::readout : TransferCommand::download,
          std::move(card.data), true);
}

// Resets only the display: the queue and the running flags are left to transfer_finished and
// on_stream_stored.
void DeviceTransfers::transfer_ended() {
    Timer5->stop();
    p_.view.balken_verbergen();
    p_.view.time_left("");
}

// Commands that are neither a read-out nor a card stream are dropped.
void DeviceTransfers::route(TransferCommand command, std::string text, bool from_card) {
    if (command == TransferCommand::readout)
        route_readout(std::move(text), from_card);
    else if (is_card_stream(command))
        route_stream(command, std::move(text), from_card);
}

// A live read-out exists nowhere else: each printout is on the disk before
// it is shown. A card's file is still on the card: stored as a stream.
void DeviceTransfers::route_readout(std::string text, bool from_card) {
    // The origin is set before any printout is saved, so each one carries the card file or the
    // live read-out as its source.
    p_.saver.origin(from_card ? kSourceCardFile : kSourceDeviceReadout,
                    from_card ? card_path_ : std::string());
    if (from_card) {
        p_.view.show_readout_tab();
        storing_command_ = TransferCommand::readout;
        storing_from_card_ = true;
        store_stream(std::move(text), StreamKind::readout, p_.local_time_text());
        return;
    }
    // A live read-out bypasses StreamStoring: all its printouts are saved here before
    // route_readout returns.
    save_pieces(text, StreamKind::readout, [this](std::string_view printout) {
        p_.saver.save_printout(printout, p_.local_time_text());
    });
}

int DeviceTransfers::save_pieces(std::string_view text, StreamKind kind,
                                 const std::function<void(std::string_view)>& save) {
    if (!p_.receive.cut_off())
        return split_device_stream(text, kind, save);
    // Each piece is saved one step late, so that the last one is known.
    std::string held;
    bool holding = false;
    // Example with pieces A, B and C: A is held; B saves A and is held; C saves B and is held.
    // After the split, C is saved as incomplete. The count returned is the split's own.
    const int count = split_device_stream(text, kind, [&](std::string_view printout) {
        if (holding)
            save(held);
        held.assign(printout);
        holding = true;
    });
    if (holding) {
        p_.saver.next_incomplete();
        save(held);
    }
    return count;
}

void DeviceTransfers::route_stream(TransferCommand command, std::string text, bool from_card) {
    const bool reconstruction = command == TransferCommand::reconstruction;
    // A download brings the read-out tab forward at once. A reconstruction does so only when
    // stored, in on_stream_stored.
    if (!reconstruction)
        p_.view.show_readout_tab();
    // Text no longer than the header holds no printouts, so nothing is stored and the download
    // flag drops.
    if (text.size() <= kStreamHeader) {
        set_download_running(false);
        return;
    }
    if (reconstruction) {
        p_.view.balken_zeigen();
        // The device has sent all it will: it is told so now, not only after
        // the storing.
        if (reconstruction_running_ && !p_.link.busy())
            p_.link.text_senden("S", nullptr);
    }
    // Both values are read back and reset in on_stream_stored.
    storing_command_ = command;
    storing_from_card_ = from_card;
    p_.saver.origin(from_card        ? kSourceCardFile
                    : reconstruction ? kSourceReconstruction
                                     : kSourceDownload,
                    from_card ? card_path_ : std::string());
    // One time stamp for the whole stream; the counters of the names keep
    // its printouts apart.
    store_stream(std::move(text),
                 reconstruction ? StreamKind::reconstruction : StreamKind::download,
                 p_.local_time_text());
}

// The line stays held while the printouts are stored, so that nothing
// clears the card before they are on the disk; the running button offers
// the cancel of the storing.
void DeviceTransfers::store_stream(std::string text, StreamKind kind,
                                   const std::string& time_text) {
    storing_.start(std::move(text), kind, time_text, kind == StreamKind::reconstruction,
                   p_.receive.cut_off());
    // A card import never passed through start_stream, so the queue may not be held yet.
    if (!p_.jobs.held())
        p_.jobs.hold();
    // The running flag is set here too, so a card import's button also offers the cancel.
    if (kind == StreamKind::reconstruction) {
        if (!reconstruction_running_)
            set_reconstruction_running(true);
    } else if (!download_running_) {
        set_download_running(true);
    }
}

void DeviceTransfers::end_after_storing(std::function<void()> then, bool stop) {
    // With no storing in progress, then runs at once. Otherwise it is kept for on_stream_stored.
    // With stop false the storing goes on to its end; with stop true it is cancelled here.
    if (!storing_.running()) {
        if (then)
            then();
        return;
    }
    after_storing_ = std::move(then);
    stopping_for_end_ = stop;
    if (!stop)
        return;
    storing_.cancel();
    p_.view.status_line(storing_ending_text(storing_.progress().stored));
}

void DeviceTransfers::on_storing_progress(const StreamStoring::Progress& p) {
    // While ending with stop, the line says how many printouts are stored. Otherwise it names the
    // printout being stored, one past those done and capped at the total: 4 of 10 stored shows 5
    // of 10, and 10 of 10 shows 10.
    if (after_storing_ && stopping_for_end_)
        p_.view.status_line(storing_ending_text(p.stored));
    else if (p.total > 0)
        p_.view.status_line(storing_text(std::min(p.stored + 1, p.total), p.total));
    // Only a reconstruction moves the bar here, by its position within the stream's length.
    if (storing_command_ == TransferCommand::reconstruction)
        p_.status.balken_setzen(static_cast<double>(p.position), static_cast<double>(p.length));
}

void DeviceTransfers::on_stream_stored(const StreamStoring::Progress& p) {
    // exchange resets the command to none as it is read.
    const TransferCommand command = std::exchange(storing_command_, TransferCommand::none);
    if (command == TransferCommand::reconstruction) {
        p_.view.balken_verbergen();
        p_.view.show_readout_tab();
        set_reconstruction_running(false);
    } else {
        set_download_running(false);
    }
    // Only a download from the device is checked against the count the device gave; a card import
    // and a reconstruction are not.
    const bool from_device = command == TransferCommand::download && !storing_from_card_;
    if (p.cancelled) {
        p_.view.status_line(storing_cancelled_text(p.stored, p.total));
    } else if (from_device && static_cast<long long>(p.total) != p_.state.ausdruckanzahl) {
        p_.view.error_label(kCountMismatch, kRed);
        p_.view.status_melden(kCountMismatch);
        p_.view.show_device_tab();
    } else if (from_device && download_complete) {
        download_complete();
    }
    storing_from_card_ = false;
    p_.jobs.release();
    if (stream_stored)
        stream_stored();
    if (storing_over)
        storing_over();
    // after_storing_ is emptied by exchange before it is called, so it runs only once.
    if (auto then = std::exchange(after_storing_, nullptr))
        then();
}

void DeviceTransfers::card_check(TransferCommand command) {
    p_.jobs.enqueue(
        [this, command](auto done) { p_.status.mmc_status_pruefen(command, then_anyway(done)); });
}

// The stream is over (or was too short to be one): the line is free for
// the next operation, and no button offers a cancel of nothing.
void DeviceTransfers::transfer_finished() {
    // While a stream is still pending or being stored, the queue stays held; on_stream_stored
    // releases it after the storing.
    if (p_.receive.pending() != TransferCommand::none || storing_.running())
        return;
    if (download_running_)
        set_download_running(false);
    if (reconstruction_running_)
        set_reconstruction_running(false);
    p_.jobs.release();
}

double DeviceTransfers::stream_total() const {
    // Read-out and download are measured against dateigroesse and a reconstruction against
    // speicherplatz. The result is 0 when nothing is pending.
    switch (p_.receive.pending()) {
        case TransferCommand::readout:
        case TransferCommand::download:
            return p_.state.dateigroesse;
        case TransferCommand::reconstruction:
            return p_.state.speicherplatz;
        case TransferCommand::none:
            break;
    }
    return 0;
}

// From the pace so far; the first two seconds say too little about it.
std::string DeviceTransfers::stream_time_left(double received, double total) const {
    const double elapsed = static_cast<double>(p_.clock.now_ms() - stream_started_ms_);
    // Example: 500,000 of 2,000,000 received after 10,000 ms leaves 1,500,000 × 10,000 / 500,000 =
    // 30,000 ms, shown as "noch etwa 30 s". When nothing has been received yet, the text is empty,
    // which also avoids dividing by zero.
    if (received <= 0 || elapsed < 2000 || total <= received)
        return {};
    return time_left_text((total - received) * elapsed / received);
}

std::string DeviceTransfers::receiving_text(std::size_t received) const {
    const double total = stream_total();
    // A read-out and an unknown total give no text.
    if (total <= 0 || p_.receive.pending() == TransferCommand::readout)
        return {};
    std::string text = "Empfange Daten: " + german_count(received) + " von " +
                       german_count(static_cast<std::size_t>(total)) + " Zeichen";
    const std::string left = stream_time_left(static_cast<double>(received), total);
    return left.empty() ? text : text + ", " + left;
}

void DeviceTransfers::on_progress_tick() {
    const TransferCommand command = p_.receive.pending();
    const double received = static_cast<double>(p_.receive.received().size());
    const double total = stream_total();
    // The bar follows every pending transfer, while the time left is shown only for card streams.
    // An empty time is not written, so the last shown one stays.
    if (command != TransferCommand::none)
        p_.status.balken_setzen(received, total);
    if (is_card_stream(command)) {
        const std::string left = stream_time_left(received, total);
        if (!left.empty())
            p_.view.time_left(left);
    }
}

}  // namespace velko
