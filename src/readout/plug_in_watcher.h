#pragma once
// The plug-in watcher: a read-out adapter plugged into a machine raises DSR or
// CD, and that starts a read-out once per plug-in; the watcher is armed again
// only after a tick that sees both signals off. The line signals raise no
// event, so `Timer3` looks every 250 ms, and only while the port is open.
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "serial/comm_port.h"
#include "settings/settings.h"

namespace velko {

class PlugInWatcher {
  public:
    PlugInWatcher(Clock& clock, CommPort& port, const Settings& settings);

    // The adapter was plugged in (not in device mode, where a plug-in only
    // re-arms the watcher): start a read-out.
    std::function<void()> plugged_in;
    // The port it watched was closed under it: the cable was pulled, or the
    // device went away. The user has to choose the port anew.
    std::function<void()> port_lost;

    // The port was opened: watch its lines.
    void watch();
    void stop();

    bool aufsteck_bereit = true;
    bool aufsteck_gestartet = false;
    std::unique_ptr<Timer> Timer3;

  private:
    void on_tick();

    CommPort& port_;
    const Settings& settings_;
};

}  // namespace velko
