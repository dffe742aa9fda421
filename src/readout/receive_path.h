#pragma once
// The receive path: every chunk the port reader hands over goes into the
// receive buffer `empfang`; SOH is answered with the code and SYN echoed; more
// than 2 s of silence (`Timer2` counts it in `pausenzaehler`) ends a transfer.
// In adapter mode a transfer of more than 20 characters is a printout; in
// device mode it goes to the pending device command. At 4800 baud, once the
// machine's dialog end marker has come back, each chunk is acknowledged with
// "@" as it arrives (the acknowledged transfer), as a state of this object.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "readout/title_status.h"
#include "readout/transfer_command.h"
#include "serial/comm_port.h"
#include "serial/port_reader.h"
#include "settings/settings.h"

namespace velko {

class ReceivePath : public ReceivedBytes {
  public:
    struct Events {
        std::function<void(const TitleStatus& status)> status;  // for the window title
        // Adapter mode: a finished printout, to be identified, named and stored.
        std::function<void(const std::string& text)> printout;
        // Device mode: the end of a transfer while a command was pending.
        std::function<void()> device_transfer_ended;
        // Device mode: a transfer that answers `command`. `text` is the
        // stream; the handler may take it (a whole card is not copied).
        std::function<void(TransferCommand command, std::string& text)> device_transfer;
        // Device mode, after a transfer that was no card stream: the card check.
        std::function<void(TransferCommand command)> card_check;
        // Adapter mode: a transfer of 20 characters or fewer ended; it is no
        // printout and is dropped.
        std::function<void(const std::string& text)> short_transfer;
        // A transfer ended and was handed on (or dropped): the line is free.
        std::function<void()> transfer_finished;
        // After every tick: `daten_kommen` holds what the tick found.
        std::function<void()> after_tick;
        // The acknowledged transfer begins (true) or ends (false).
        std::function<void(bool running)> acknowledging;
        // An acknowledgement could not be written (the system's reason); once
        // per transfer. The machine stops sending, and the silence ends it.
        std::function<void(const std::string& error)> send_failed;
    };

    ReceivePath(Clock& clock, CommPort& port, PortReader& reader, const Settings& settings);

    Events events;
    // Whether a start sequence runs (`sende_aktiv`): it keeps the title.
    std::function<bool()> sequence_running;

    // Device mode: the answer to `command` comes next; what arrives until the
    // transfer ends is handed to it.
    void expect(TransferCommand command) { pending_ = command; }
    // No answer is awaited any more (the device was stopped, a read-out
    // through the device never got one).
    void abandon() { pending_ = TransferCommand::none; }
    TransferCommand pending() const { return pending_; }
    // What the transfer that is open has brought so far (`empfang`).
    const std::string& received() const { return empfang_; }
    // The device was stopped in mid-stream: what came is dropped, the
    // printouts are still on the card.
    void drop_received() { empfang_.clear(); }

    // Device mode was switched off: bytes that no device command will take
    // must not be glued to the front of the next printout.
    void clear_leftovers();
    bool acknowledging() const { return acknowledging_; }
    // Bytes of a transfer have come and it has not yet been handed on.
    bool transfer_open() const;
    // The port went away: a transfer that is open then broke off.
    void line_lost();
    // While a transfer is handed on: whether it broke off before its end.
    bool cut_off() const { return cut_off_; }
    // Hands on what has arrived now, as broken off (the program ends).
    void end_transfer_now();
    // The program ends: the silence count stops.
    void stop();

    void on_receive_tick(std::string chunk) override;
    bool wants_ticks() const override;
    bool wants_each_chunk() const override { return acknowledging_; }

    double pausenzaehler = 0;
    bool daten_kommen = false;
    std::string antwort;
    bool quittiert = false;
    std::unique_ptr<Timer> Timer2;  // the silence counter, 500 ms

  private:
    void send(std::string_view bytes);
    bool send_failed_said_ = false;
    void data_tick(const std::string& chunk);
    void no_data_tick();
    void end_of_transfer();
    void route_device_transfer();
    void append_received(const std::string& chunk);
    void show_count();
    void set_status(TitleStatus status);
    void begin_acknowledged();
    void acknowledged_chunk(const std::string& chunk);
    void end_acknowledged();
    void on_pause_tick();

    CommPort& port_;
    PortReader& reader_;
    const Settings& settings_;
    // What has been looked at in `empfang`, so each tick scans only new bytes.
    std::size_t scanned_size_ = 0;
    bool syn_seen_ = false;
    bool marker_seen_ = false;
    bool acknowledging_ = false;
    bool cut_off_ = false;
    TransferCommand pending_ = TransferCommand::none;  // `geraetebefehl` of the original design
    std::string empfang_;                              // the receive buffer
};

}  // namespace velko
