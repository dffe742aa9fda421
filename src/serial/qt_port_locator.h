#pragma once
#include <QElapsedTimer>
#include <string>
#include <vector>

#include "serial/serial_port.h"

namespace velko {

// COM numbers from VELKO_COM1..8 and the system's serial ports (see com_mapping.h).
class QtPortLocator : public PortLocator {
  public:
    std::string device_for(int com_number) override;

  private:
    // The probe of eight ports at start-up asks eight times in a row: one
    // listing serves a second.
    const std::vector<std::string>& system_ports();
    std::vector<std::string> system_;
    QElapsedTimer listed_;
};

}  // namespace velko
