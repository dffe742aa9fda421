#pragma once
// Plugged in again, working again: after the port closed itself on an unplug,
// this looks once a second whether the same device file is back and opens it
// with the settings chosen before. It ticks only while it waits: from the
// unplug until the reopen, or until the user chooses a port himself.
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "serial/comm_port.h"

namespace velko {

class PortReopener {
  public:
    static constexpr int kIntervalMs = 1000;

    PortReopener(Clock& clock, CommPort& port);

    // The port closed itself: its device went away.
    void port_lost();
    // The user applied a port and speed: the choice is his again.
    void stop();
    bool waiting() const { return timer_->is_active(); }
    const std::string& device() const { return device_; }

    struct Events {
        // Open again, as before the unplug.
        std::function<void()> reopened;
        // The device is back but refuses to be opened (busy, no permission).
        std::function<void(OpenResult)> refused;
    } events;

  private:
    void on_tick();

    CommPort& port_;
    std::unique_ptr<Timer> timer_;
    int number_ = 0;
    std::string device_;
};

}  // namespace velko
