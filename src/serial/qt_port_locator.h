#pragma once
#include "serial/serial_port.h"

namespace velko {

// COM numbers from VELKO_COM1..8 and the ports Qt reports (see com_mapping.h).
class QtPortLocator : public PortLocator {
public:
    std::string device_for(int com_number) override;
};

}  // namespace velko
