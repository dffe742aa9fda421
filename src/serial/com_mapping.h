#pragma once
// COM 1 to COM 8 on Linux: VELKO_COMn names the device for n and wins (set but
// empty: no port n); the numbers left go to the system's ports, USB adapters
// first (ttyUSB*, ttyACM*), then built-in ones, each in natural order.
// Ports beyond those eight numbers go on as COM 9, COM 10 ..., in the same
// order; on Windows the system numbers its ports itself, USB adapters often
// from COM 9 on.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velko {

constexpr int kComPorts = 8;
// The highest number a COM port can have on Windows.
constexpr int kHighestComPort = 255;

// env(n) is the value of VELKO_COMn, nullopt when unset. Index 0 is unused;
// indexes 1 to 8 are always there, the system's ports left over follow.
std::vector<std::string> assign_com_ports(const std::function<std::optional<std::string>(int)>& env,
                                          std::vector<std::string> system_ports);

// USB first, then natural order of the names (ttyUSB2 before ttyUSB10).
void order_system_ports(std::vector<std::string>& ports);

// The numbers above COM 8 among the system's port names ("COM12", any case),
// ascending and each once; other names and numbers beyond COM 255 are left out.
std::vector<int> com_numbers_above_eight(const std::vector<std::string>& names);

// A port list entry: "COM", one blank, the number.
std::string com_entry_text(int n);

}  // namespace velko
