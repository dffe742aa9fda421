#pragma once
// Puts the simulated read-out adapter (with its gaming machine) behind a
// FakeSerialPort, in the test's clock: what the program writes goes to the
// adapter at once, what the adapter sends becomes readable at the port when
// it is due, and DSR/CD follow the adapter. DTR off (or a closed port) holds
// the adapter in reset, as on a real line.
#include <memory>

#include "platform/clock.h"
#include "sim/adapter_machine.h"
#include "support/fake_serial_port.h"

namespace velko::test {

class SimPeerBridge {
  public:
    // With pump_interval_ms > 0 a timer of the clock pumps by itself; with 0
    // the test calls pump().
    SimPeerBridge(Clock& clock, FakeSerialPort& port, sim::AdapterMachine& machine,
                  int pump_interval_ms = 10);
    ~SimPeerBridge();
    SimPeerBridge(const SimPeerBridge&) = delete;
    SimPeerBridge& operator=(const SimPeerBridge&) = delete;

    // Moves the adapter's due bytes into the port and its line signals onto it.
    void pump();
    sim::AdapterMachine& machine() { return machine_; }
    // Bytes the adapter sent while the port was closed: nobody heard them.
    std::size_t lost_bytes() const { return lost_; }

  private:
    Clock& clock_;
    FakeSerialPort& port_;
    sim::AdapterMachine& machine_;
    std::unique_ptr<Timer> timer_;
    std::size_t lost_ = 0;
};

}  // namespace velko::test
