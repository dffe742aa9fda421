#include "serial/win_port_locator.h"

#include <windows.h>

#include "serial/com_mapping.h"

namespace velko {

std::string WinPortLocator::device_for(int n) {
    if (n < 1 || n > kComPorts)
        return {};
    return "COM" + std::to_string(n);
}

PortDetails WinPortLocator::details_for(const std::string& device) {
    PortDetails d;
    d.device = device;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return d;
    // Each value: the driver's device ("\Device\Serial0") naming its port ("COM1").
    for (DWORD i = 0;; ++i) {
        char name[256];
        BYTE data[256];
        DWORD name_size = sizeof name, data_size = sizeof data - 1, type = 0;
        if (RegEnumValueA(key, i, name, &name_size, nullptr, &type, data, &data_size) !=
            ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        data[data_size] = 0;
        if (device == reinterpret_cast<const char*>(data)) {
            d.description = std::string(name, name_size);
            break;
        }
    }
    RegCloseKey(key);
    return d;
}

}  // namespace velko
