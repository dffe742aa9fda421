#pragma once
// The system's own serial port and port list: QSerialPort and the Linux
// device files, or the Win32 COM ports.
#include <memory>

#include "serial/serial_port.h"

namespace velko {

std::unique_ptr<SerialPort> make_serial_port();
std::unique_ptr<PortLocator> make_port_locator();

}  // namespace velko
