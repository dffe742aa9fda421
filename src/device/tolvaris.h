#pragma once
// The program's side of the Tolvaris: the paced link, the queue that runs one
// device operation at a time on it, and the operations. What they show goes
// to a DeviceView.
#include <array>
#include <functional>
#include <string>

#include "device/device_jobs.h"
#include "device/device_link.h"
#include "device/device_settings.h"
#include "device/device_state.h"
#include "device/device_status.h"
#include "device/device_transfers.h"
#include "device/device_view.h"
#include "platform/clock.h"
#include "readout/receive_path.h"
#include "serial/comm_port.h"
#include "serial/port_reader.h"

namespace velko {

struct Tolvaris {
    // The receive path takes the port's bytes while no operation runs, and
    // the streams; their printouts go to `saver`.
    Tolvaris(Clock& clock, CommPort& port, PortReader& reader, ReceivePath& receive,
             DeviceView& view, PrintoutSaver& saver, std::function<std::string()> local_time_text,
             const std::array<std::string, 101>& fehlertexte)
        : link(clock, port, reader, view),
          jobs(link, receive),
          status(link, view, state, fehlertexte),
          settings(link, view, state, status),
          transfers({clock, link, jobs, status, settings, state, view, receive, saver,
                     std::move(local_time_text)}) {
        // An operation takes the line clean: bytes nobody asked for go.
        jobs.before_job = [&receive] { receive.clear_leftovers(); };
        receive.events.device_transfer_ended = [this] { transfers.transfer_ended(); };
        receive.events.device_transfer = [this](TransferCommand command, std::string& text) {
            transfers.route(command, std::move(text));
        };
        receive.events.card_check = [this](TransferCommand command) {
            transfers.card_check(command);
        };
        receive.events.transfer_finished = [this] { transfers.transfer_finished(); };
    }

    DeviceLink link;
    DeviceJobs jobs;
    DeviceState state;
    DeviceStatus status;
    DeviceSettings settings;
    DeviceTransfers transfers;
};

}  // namespace velko
