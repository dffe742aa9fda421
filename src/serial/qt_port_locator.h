#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QSerialPortInfo>
#include <string>
#include <vector>

#include "serial/serial_port.h"

namespace velko {

// COM numbers from VELKO_COM1..8 and the system's serial ports (see com_mapping.h).
class QtPortLocator : public PortLocator {
  public:
    std::string device_for(int com_number) override;
    std::vector<int> numbers_above_eight() override;
    PortDetails details_for(const std::string& device) override;

  private:
    std::vector<std::string> com_map();
    // The probe of eight ports at start-up asks eight times in a row: one
    // listing serves a second.
    const std::vector<std::string>& system_ports();
    std::vector<std::string> system_;
    QElapsedTimer listed_;
    // Qt's list asks udev about every tty (about 10 ms): once for all tips.
    const QList<QSerialPortInfo>& port_infos();
    QList<QSerialPortInfo> infos_;
    QElapsedTimer infos_listed_;
};

}  // namespace velko
