#pragma once
// COM 1 to COM 8 on Linux: VELKO_COMn names the device for n and wins (set but
// empty: no port n); the numbers left go to the system's ports, USB adapters
// first (ttyUSB*, ttyACM*), then built-in ones, each in natural order.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velko {

constexpr int kComPorts = 8;

// env(n) is the value of VELKO_COMn, nullopt when unset. Index 0 is unused.
std::array<std::string, kComPorts + 1> assign_com_ports(
    const std::function<std::optional<std::string>(int)>& env,
    std::vector<std::string> system_ports);

// USB first, then natural order of the names (ttyUSB2 before ttyUSB10).
void order_system_ports(std::vector<std::string>& ports);

}  // namespace velko
