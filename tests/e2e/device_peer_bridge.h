#pragma once
// Puts the simulated Tolvaris behind a FakeSerialPort, in the test's clock:
// what the program writes goes to the device at once, what the device sends
// becomes readable at the port when it is due. The device talks at 115200
// baud, 8 data bits: bytes written or read at other settings are garbled on a
// real line, so here they are lost and counted.
#include <memory>

#include "platform/clock.h"
#include "sim/device_machine.h"
#include "support/fake_serial_port.h"

namespace velko::test {

class DevicePeerBridge {
  public:
    // With pump_interval_ms > 0 a timer of the clock pumps by itself; with 0
    // the test calls pump().
    DevicePeerBridge(Clock& clock, FakeSerialPort& port, sim::DeviceMachine& machine,
                     int pump_interval_ms = 10);
    ~DevicePeerBridge();
    DevicePeerBridge(const DevicePeerBridge&) = delete;
    DevicePeerBridge& operator=(const DevicePeerBridge&) = delete;

    // Moves the device's due bytes into the port.
    void pump();
    sim::DeviceMachine& machine() { return machine_; }
    // Bytes the device sent while the port was closed: nobody heard them.
    std::size_t lost_bytes() const { return lost_; }
    // Bytes either side sent while the port was not at 115200 baud, 8 bits.
    std::size_t garbled_bytes() const { return garbled_; }

  private:
    bool line_matches() const;

    Clock& clock_;
    FakeSerialPort& port_;
    sim::DeviceMachine& machine_;
    std::unique_ptr<Timer> timer_;
    std::size_t lost_ = 0;
    std::size_t garbled_ = 0;
};

}  // namespace velko::test
