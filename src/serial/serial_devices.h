#pragma once
// The serial ports of a Linux system as /sys/class/tty shows them: what the
// COM numbers are given to (com_mapping.h). Read by hand because Qt's list
// asks udev about every tty of the system, which costs about 10 ms at each
// start; these few reads cost well under one.
#include <filesystem>
#include <string>
#include <vector>

namespace velko {

// The device files ("/dev/ttyUSB0") of the serial ports under `sys_class_tty`,
// sorted: each tty with a device behind it (USB adapters, cards, built-in
// ports), a built-in port only with a real UART (the kernel reserves ports
// without one and reports their type as 0), and the Bluetooth, gadget and
// null-modem ttys, which have no device of their own. Consoles and
// pseudo-terminals are left out.
std::vector<std::string> list_serial_devices(
    const std::filesystem::path& sys_class_tty = "/sys/class/tty");

}  // namespace velko
