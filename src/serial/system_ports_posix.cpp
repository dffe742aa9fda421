/*
 * Builds the POSIX port and locator as QtSerialPort and QtPortLocator objects the caller owns.
 */
#include "serial/qt_port_locator.h"
#include "serial/qt_serial_port.h"
#include "serial/system_ports.h"

namespace velko {

std::unique_ptr<SerialPort> make_serial_port() {
    return std::make_unique<QtSerialPort>();
}

std::unique_ptr<PortLocator> make_port_locator() {
    return std::make_unique<QtPortLocator>();
}

}  // namespace velko
