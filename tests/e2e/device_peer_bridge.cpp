/*
 * Connects a sim::DeviceMachine to a FakeSerialPort. Each program write reaches the machine at
 * once if the port's settings match, and pump() moves the machine's due output into the port.
 * Pumping happens after every write, on the optional timer and once at construction. Output that
 * cannot be delivered is counted as lost or garbled, never queued.
 */
#include "e2e/device_peer_bridge.h"

namespace velko::test {

DevicePeerBridge::DevicePeerBridge(Clock& clock, FakeSerialPort& port, sim::DeviceMachine& machine,
                                   int pump_interval_ms)
    : clock_(clock), port_(port), machine_(machine) {
    port_.on_write = [this](const std::string& bytes) {
        if (line_matches()) {
            machine_.on_bytes_from_pc(bytes, clock_.now_ms());
        } else {
            garbled_ += bytes.size();
        }
        pump();
    };
    if (pump_interval_ms > 0) {
        timer_ = clock_.make_timer(pump_interval_ms, [this] { pump(); });
        timer_->start();
    }
    pump();
}

// Both the callback and the timer capture this, so they are cleared here; otherwise a later port
// write or clock tick would call into a destroyed bridge.
DevicePeerBridge::~DevicePeerBridge() {
    port_.on_write = nullptr;
    timer_.reset();
}

// Only baud and data bits are compared, so a parity or stop-bit mismatch still counts as a
// matching line.
bool DevicePeerBridge::line_matches() const {
    const LineSettings s = port_.settings();
    return s.baud == sim::kDeviceBaud && s.data_bits == 8;
}

void DevicePeerBridge::pump() {
    const std::string out = machine_.take_output_due(clock_.now_ms());
    if (!port_.is_open())
        lost_ += out.size();
    else if (!line_matches())
        garbled_ += out.size();
    else
        port_.send_now(out);
}

}  // namespace velko::test
