#include "serial/port_reopener.h"

namespace velko {

PortReopener::PortReopener(Clock& clock, CommPort& port)
    : port_(port), timer_(clock.make_timer(kIntervalMs, [this] { on_tick(); })) {}

void PortReopener::port_lost() {
    if (port_.is_open())
        return;
    number_ = port_.port_number();
    device_ = port_.opened_device();
    if (device_.empty())
        return;
    timer_->start();
}

void PortReopener::stop() {
    timer_->stop();
}

void PortReopener::on_tick() {
    // Opened or chosen anew meanwhile: nothing left to wait for.
    if (port_.is_open() || port_.port_number() != number_) {
        stop();
        return;
    }
    // The number may stand for another adapter now; only the same file is ours.
    if (port_.device() != device_)
        return;
    const OpenResult r = port_.open();
    if (r == OpenResult::ok) {
        stop();
        if (events.reopened)
            events.reopened();
    } else if (r != OpenResult::not_found && events.refused) {
        events.refused(r);
    }
}

}  // namespace velko
