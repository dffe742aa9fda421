#include "readout/receive_path.h"

#include <algorithm>
#include <utility>

#include "readout/read_out_code.h"
#include "serial/port_settings.h"

namespace velko {

ReceivePath::ReceivePath(Clock& clock, CommPort& port, PortReader& reader, const Settings& settings)
    : Timer2(clock.make_timer(500, [this] { on_pause_tick(); })),
      port_(port),
      reader_(reader),
      settings_(settings) {}

void ReceivePath::clear_leftovers() {
    if (pending_ != TransferCommand::none || acknowledging_)
        return;
    empfang_.clear();
    pausenzaehler = 0;
    Timer2->stop();
}

bool ReceivePath::transfer_open() const {
    if (acknowledging_)
        return true;
    // In device mode with no command pending, bytes wait for a command's answer.
    const bool handed_on_later = !(settings_.tolvaris_modus && pending_ == TransferCommand::none);
    return (Timer2->is_active() || pausenzaehler > 0) && handed_on_later && !empfang_.empty();
}

void ReceivePath::line_lost() {
    if (transfer_open())
        cut_off_ = true;
}

void ReceivePath::end_transfer_now() {
    if (!transfer_open())
        return;
    cut_off_ = true;
    if (acknowledging_) {
        acknowledging_ = false;
        if (events.acknowledging)
            events.acknowledging(false);
    }
    end_of_transfer();
}

void ReceivePath::stop() {
    Timer2->stop();
}

bool ReceivePath::wants_ticks() const {
    // A transfer is open, or one that ended early waits to be handed on.
    return Timer2->is_active() || pausenzaehler > 0;
}

void ReceivePath::on_receive_tick(std::string chunk) {
    if (acknowledging_) {
        acknowledged_chunk(chunk);
        return;
    }
    if (chunk.empty() || chunk[0] == '\0')
        no_data_tick();
    else
        data_tick(chunk);
    if (events.after_tick)
        events.after_tick();
}

void ReceivePath::set_status(TitleStatus status) {
    if (events.status)
        events.status(status);
}

void ReceivePath::show_count() {
    set_status({TitleStatus::State::receiving, empfang_.size()});
}

// Keeps track of what the buffer holds, so that each tick looks only at the
// new bytes: a long printout costs linear time.
void ReceivePath::append_received(const std::string& chunk) {
    if (empfang_.size() < scanned_size_) {
        syn_seen_ = false;
        marker_seen_ = false;
        scanned_size_ = 0;
    }
    empfang_ += chunk;
    if (!syn_seen_ && empfang_.find(SYN, scanned_size_) != std::string::npos)
        syn_seen_ = true;
    const std::size_t overlap = kDialogEndMarker.size() - 1;
    const std::size_t from = scanned_size_ > overlap ? scanned_size_ - overlap : 0;
    if (!marker_seen_ && empfang_.find(kDialogEndMarker, from) != std::string::npos)
        marker_seen_ = true;
    scanned_size_ = empfang_.size();
}

void ReceivePath::data_tick(const std::string& chunk) {
    daten_kommen = true;
    Timer2->start();
    pausenzaehler = 0;
    append_received(chunk);
    if (!settings_.tolvaris_modus) {
        if (syn_seen_)
            send(std::string(1, SYN));
        if (chunk.find(SOH) != std::string::npos) {
            antwort = soh_reply(settings_.schluesselcode, settings_.codebuchstaben);
            send(antwort);
        }
    }
    show_count();
    if (protocol_mode(settings_.baudrate) == ProtocolMode::dialog) {
        if (!quittiert && marker_seen_) {
            empfang_.clear();
            quittiert = true;
        }
        if (quittiert)
            begin_acknowledged();
    }
}

void ReceivePath::no_data_tick() {
    daten_kommen = false;
    if (pausenzaehler <= 2.0)
        return;
    end_of_transfer();
}

void ReceivePath::end_of_transfer() {
    const bool device = settings_.tolvaris_modus;
    const bool command_pending = pending_ != TransferCommand::none;
    if (command_pending && device && port_.is_open() && events.device_transfer_ended)
        events.device_transfer_ended();
    if (empfang_.size() > 20 && !(!command_pending && device)) {
        show_count();
        if (!device) {
            if (events.printout)
                events.printout(empfang_);
        } else {
            route_device_transfer();
        }
    } else if (!device && !empfang_.empty() && events.short_transfer) {
        events.short_transfer(empfang_);
    }
    // In device mode with no command pending the text stays: a device command
    // may still take it. Text handed to a command goes, also after a direct
    // read-out, so that it is never taken twice.
    if (command_pending || !device) {
        empfang_.clear();
        pending_ = TransferCommand::none;
    }
    if (!(sequence_running && sequence_running()))
        set_status({TitleStatus::State::idle});
    pausenzaehler = 0;
    Timer2->stop();
    cut_off_ = false;
    send_failed_said_ = false;
    if (events.transfer_finished)
        events.transfer_finished();
}

void ReceivePath::send(std::string_view bytes) {
    const PortWrite r = port_.write(bytes);
    if (r.ok() || std::exchange(send_failed_said_, true))
        return;
    if (events.send_failed)
        events.send_failed(r.error);
}

void ReceivePath::route_device_transfer() {
    const TransferCommand command = pending_;
    if (events.device_transfer)
        events.device_transfer(command, empfang_);
    if (is_card_stream(command))
        return;
    if (events.card_check)
        events.card_check(command);
    pending_ = TransferCommand::none;
}

void ReceivePath::begin_acknowledged() {
    send("@");
    acknowledging_ = true;  // the reader stops the tick and hands over each chunk at once
    Timer2->start();
    pausenzaehler = 0;
    if (events.acknowledging)
        events.acknowledging(true);
}

void ReceivePath::acknowledged_chunk(const std::string& chunk) {
    if (chunk.empty() || chunk == "@" || !port_.is_open())
        return;
    append_received(chunk);
    send("@");
    if (empfang_.size() % 52 == 0)
        show_count();
    pausenzaehler = 0;
}

void ReceivePath::on_pause_tick() {
    pausenzaehler += 0.5;
    if (acknowledging_ && (pausenzaehler > 2.0 || !port_.is_open()))
        end_acknowledged();
}

void ReceivePath::end_acknowledged() {
    // An unplug ends it early; what arrived is still handed on by the next tick.
    pausenzaehler = std::max(pausenzaehler, 2.5);
    acknowledging_ = false;
    Timer2->stop();
    reader_.wake();
    if (events.acknowledging)
        events.acknowledging(false);
}

}  // namespace velko
