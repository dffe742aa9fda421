/*
 * Maps COM numbers to Windows port names and lists the ports present from two sources: the
 * drivers' SERIALCOMM registry values and the DOS device names. numbers_above_eight merges both
 * lists into com_numbers_above_eight. details_for finds a port's registry value and reports its
 * driver device name as the description.
 */
#include "serial/win_port_locator.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "serial/com_mapping.h"

namespace velko {

std::string WinPortLocator::device_for(int n) {
    // Numbers outside 1 to kHighestComPort give the empty name.
    if (n < 1 || n > kHighestComPort)
        return {};
    return "COM" + std::to_string(n);
}

namespace {

// The ports the drivers registered: each value of SERIALCOMM names a driver's
// device ("\Device\Serial0") and holds its port ("COM12"). `each` returns
// false to stop.
template <typename Each>
void for_each_registered_port(Each each) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i) {
        char name[256];
        BYTE data[256];
        // One byte of data is held back so the terminator written below always fits.
        DWORD name_size = sizeof name, data_size = sizeof data - 1, type = 0;
        if (RegEnumValueA(key, i, name, &name_size, nullptr, &type, data, &data_size) !=
            ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        data[data_size] = 0;
        if (!each(std::string(name, name_size), std::string(reinterpret_cast<const char*>(data))))
            break;
    }
    RegCloseKey(key);
}

void add_registered_ports(std::vector<std::string>& names) {
    for_each_registered_port([&](const std::string&, std::string port) {
        names.push_back(std::move(port));
        return true;
    });
}

// The DOS device names ("COM12"), which also hold ports no driver registered
// (a virtual port, wine's links to Linux devices).
void add_dos_devices(std::vector<std::string>& names) {
    std::vector<char> list(1 << 16);
    DWORD got = 0;
    // With no name given, QueryDosDeviceA fills a list of names, each ended by a zero byte. While
    // the buffer is too small it grows fourfold from 64 KiB, stopping at 16 MiB.
    while ((got = QueryDosDeviceA(nullptr, list.data(), static_cast<DWORD>(list.size()))) == 0 &&
           GetLastError() == ERROR_INSUFFICIENT_BUFFER && list.size() < (1u << 24))
        list.resize(list.size() * 4);
    // A zero byte where a name would start ends the list; after a failed call got is 0 and nothing
    // is added.
    for (DWORD at = 0; at < got && list[at] != 0;) {
        const std::string name(list.data() + at);
        names.push_back(name);
        at += static_cast<DWORD>(name.size()) + 1;
    }
}

}  // namespace

std::vector<int> WinPortLocator::numbers_above_eight() {
    std::vector<std::string> names;
    add_registered_ports(names);
    add_dos_devices(names);
    return com_numbers_above_eight(names);
}

PortDetails WinPortLocator::details_for(const std::string& device) {
    PortDetails d;
    d.device = device;
    for_each_registered_port([&](const std::string& driver, const std::string& port) {
        if (port != device)
            return true;
        d.description = driver;
        return false;
    });
    return d;
}

}  // namespace velko
