#pragma once
// COM n on Windows is the port COMn; whether it is there the probe finds out
// by opening it. Ports above COM 8 are looked for in the system's lists.
#include "serial/serial_port.h"

namespace velko {

class WinPortLocator : public PortLocator {
  public:
    std::string device_for(int com_number) override;
    std::vector<int> numbers_above_eight() override;
    // The driver's device for the port, from the system's list of serial ports.
    PortDetails details_for(const std::string& device) override;
};

}  // namespace velko
