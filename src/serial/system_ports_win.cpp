/*
 * Builds the Windows port and locator as WinSerialPort and WinPortLocator objects the caller owns
 * through unique_ptr.
 */
#include "serial/system_ports.h"
#include "serial/win_port_locator.h"
#include "serial/win_serial_port.h"

namespace velko {

std::unique_ptr<SerialPort> make_serial_port() {
    return std::make_unique<WinSerialPort>();
}

std::unique_ptr<PortLocator> make_port_locator() {
    return std::make_unique<WinPortLocator>();
}

}  // namespace velko
