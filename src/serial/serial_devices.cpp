#include "serial/serial_devices.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/decimal.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Serial ttys that no device stands behind.
bool virtual_serial(std::string_view name) {
    if (name.starts_with("rfcomm")) {
        const std::string_view n = name.substr(6);
        return all_digits(n) && n.size() <= 3 && std::stoi(std::string(n)) <= 255;
    }
    return name.starts_with("tnt") || name.starts_with("ttyGS");
}

// A UART port names its type; 0 is a port without hardware. A tty without
// that file is no UART port (a USB adapter) and counts as present.
bool uart_present(const fs::path& tty) {
    std::ifstream in(tty / "type");
    if (!in)
        return true;
    int type = -1;
    in >> type;
    return type != 0;
}

}  // namespace

std::vector<std::string> list_serial_devices(const fs::path& sys_class_tty) {
    std::vector<std::string> devices;
    std::error_code ec;
    for (fs::directory_iterator it(sys_class_tty, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code device_ec;
        const bool has_device = fs::exists(it->path() / "device", device_ec);
        if (has_device ? uart_present(it->path()) : virtual_serial(name))
            devices.push_back("/dev/" + name);
    }
    std::sort(devices.begin(), devices.end());
    return devices;
}

}  // namespace velko
