#pragma once
// The program's side of the Tolvaris: the paced link, the queue that runs one
// device operation at a time on it, and the operations. What they show goes
// to a DeviceView.
#include <array>
#include <string>

#include "device/device_jobs.h"
#include "device/device_link.h"
#include "device/device_settings.h"
#include "device/device_state.h"
#include "device/device_status.h"
#include "device/device_view.h"
#include "platform/clock.h"
#include "serial/comm_port.h"
#include "serial/port_reader.h"

namespace velko {

struct Tolvaris {
    // `idle_consumer` takes the port's bytes while no operation runs.
    Tolvaris(Clock& clock, CommPort& port, PortReader& reader, ReceivedBytes& idle_consumer,
             DeviceView& view, const std::array<std::string, 101>& fehlertexte)
        : link(clock, port, reader, view),
          jobs(link, idle_consumer),
          status(link, view, state, fehlertexte),
          settings(link, view, state, status) {}

    DeviceLink link;
    DeviceJobs jobs;
    DeviceState state;
    DeviceStatus status;
    DeviceSettings settings;
};

}  // namespace velko
