/*
 * Links a simulated adapter to a fake serial port on the test clock: bytes the program writes
 * reach the adapter at once, and each pump() hands over the adapter's due bytes, copies its DSR
 * and CD onto the port and keeps DTR in step, counting bytes sent while the port is closed as
 * lost.
 */
#include "e2e/sim_peer_bridge.h"

namespace velko::test {

SimPeerBridge::SimPeerBridge(Clock& clock, FakeSerialPort& port, sim::AdapterMachine& machine,
                             int pump_interval_ms)
    : clock_(clock), port_(port), machine_(machine) {
    port_.on_write = [this](const std::string& bytes) {
        machine_.set_dtr(port_.is_open() && port_.dtr(), clock_.now_ms());
        machine_.on_bytes_from_pc(bytes, clock_.now_ms());
        pump();
    };
    if (pump_interval_ms > 0) {
        timer_ = clock_.make_timer(pump_interval_ms, [this] { pump(); });
        timer_->start();
    }
    pump();
}

SimPeerBridge::~SimPeerBridge() {
    port_.on_write = nullptr;
    timer_.reset();
}

void SimPeerBridge::pump() {
    const std::int64_t now = clock_.now_ms();
    machine_.set_dtr(port_.is_open() && port_.dtr(), now);
    const std::string out = machine_.take_output_due(now);
    if (port_.is_open())
        port_.send_now(out);
    else
        lost_ += out.size();
    port_.set_dsr(machine_.dsr());
    port_.set_cd(machine_.cd());
}

}  // namespace velko::test
