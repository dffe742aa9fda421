#include "readout/plug_in_watcher.h"

namespace velko {

PlugInWatcher::PlugInWatcher(Clock& clock, CommPort& port, const Settings& settings)
    : Timer3(clock.make_timer(250, [this] { on_tick(); })), port_(port), settings_(settings) {}

void PlugInWatcher::watch() {
    if (port_.is_open())
        Timer3->start();
}

void PlugInWatcher::stop() {
    Timer3->stop();
}

void PlugInWatcher::on_tick() {
    const bool active = port_.dsr() || port_.cd();
    if (active && aufsteck_bereit) {
        aufsteck_bereit = false;
        if (!settings_.tolvaris_modus && plugged_in)
            plugged_in();
        aufsteck_gestartet = true;
    } else if (!(port_.dsr() || port_.cd()) && !aufsteck_bereit) {
        aufsteck_bereit = true;
        aufsteck_gestartet = false;
    }
    // A closed port shows no signals: the watcher is armed again, and then
    // rests until the port is opened anew.
    if (!port_.is_open()) {
        Timer3->stop();
        if (port_lost)
            port_lost();
    }
}

}  // namespace velko
