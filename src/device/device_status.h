#pragma once
// The status query and the card check, as steps over the link: each command
// is sent, its answer read into the log lines and figures, and the next step
// runs when the answer is in.
#include <array>
#include <functional>
#include <string>

#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_view.h"
#include "readout/transfer_command.h"

namespace velko {

class DeviceStatus {
  public:
    using Done = std::function<void()>;

    DeviceStatus(DeviceLink& link, DeviceView& view, DeviceState& state,
                 const std::array<std::string, 101>& fehlertexte)
        : link_(link), view_(view), state_(state), fehlertexte_(fehlertexte) {}

    // "i", "e", "x", "c", "r", "m", then the card check: everything the device
    // reports about itself, into the log and the figures.
    void status_abfragen(Finished done);
    // The card status into the status label. `modus` is the device command
    // whose transfer just ended (none outside a transfer): after one, a card
    // error of class M2 is also told in a message.
    void mmc_status_pruefen(TransferCommand modus, Finished done);

    // The progress bar: nothing for a total of 0 or less.
    void balken_setzen(double schritt, double gesamt);

  private:
    // A command of the query, or of the card check, has ended: its outcome
    // goes into the flag and into the result.
    void took(const CommandResult& r);
    void check_took(const CommandResult& r);
    void query_settings();
    void query_error_fields();
    void query_codes();
    void query_card();
    void query_card_info();
    void query_done();
    void after_card_check();

    DeviceLink& link_;
    DeviceView& view_;
    DeviceState& state_;
    const std::array<std::string, 101>& fehlertexte_;
    // One flag for a whole query: without a connection the "e" length test
    // sets it and every later step is skipped.
    bool fehler_ = false;
    OperationResult query_result_;
    Finished query_done_;
    bool check_fehler_ = false;
    OperationResult check_result_;
    TransferCommand modus_ = TransferCommand::none;
    Finished check_done_;
};

}  // namespace velko
