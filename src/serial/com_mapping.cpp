/*
 * Maps COM numbers to device files and reads COM numbers back from port names. assign_com_ports
 * takes each VELKO_COMn value that env reports and strikes that device from the system's list. It
 * then sorts the rest with order_system_ports and gives them in turn to the free numbers 1 to 8.
 * Any ports left over are appended as 9, 10 and on.
 */
#include "serial/com_mapping.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace velko {
namespace {

bool is_usb(std::string_view path) {
    // Only the name after the last slash is tested, so "/dev/ttyUSB0" and "ttyUSB0" both count.
    auto name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    return name.starts_with("ttyUSB") || name.starts_with("ttyACM");
}

// Digit runs compare by value, everything else byte by byte.
bool natural_less(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
            while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
            // Leading zeros are stripped down to one digit, so "007" equals "7". After that the
            // longer run is the larger number, so "10" sorts above "9".
            auto na = a.substr(i, i2 - i), nb = b.substr(j, j2 - j);
            while (na.size() > 1 && na[0] == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb[0] == '0') nb.remove_prefix(1);
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = i2;
            j = j2;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One side ran out: "ttyS" sorts before "ttyS1". Equal rests give false both ways, as for
    // "tty01" and "tty1", so stable_sort keeps their order.
    return a.size() - i < b.size() - j;
}

}  // namespace

void order_system_ports(std::vector<std::string>& ports) {
    std::stable_sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) {
        if (is_usb(a) != is_usb(b))
            return is_usb(a);
        return natural_less(a, b);
    });
}

std::vector<std::string> assign_com_ports(const std::function<std::optional<std::string>(int)>& env,
                                          std::vector<std::string> system_ports) {
    std::vector<std::string> map(kComPorts + 1);
    std::array<bool, kComPorts + 1> fixed{};
    for (int n = 1; n <= kComPorts; ++n) {
        if (auto v = env(n)) {
            map[n] = *v;
            fixed[n] = true;
            // The fixed device is removed so it cannot also go to another number.
            system_ports.erase(std::remove(system_ports.begin(), system_ports.end(), *v),
                               system_ports.end());
        }
    }
    order_system_ports(system_ports);
    std::size_t next = 0;
    for (int n = 1; n <= kComPorts && next < system_ports.size(); ++n)
        if (!fixed[n])
            map[n] = system_ports[next++];
    // Growth stops at size 256, so the highest index is 255.
    while (next < system_ports.size() && map.size() <= kHighestComPort)
        map.push_back(system_ports[next++]);
    return map;
}

std::vector<int> com_numbers_above_eight(const std::vector<std::string>& names) {
    std::vector<int> numbers;
    for (std::string_view name : names) {
        // Four to six characters leave one to three digits. A zero right after "com" rules out
        // forms like "COM09".
        if (name.size() < 4 || name.size() > 6 || (name[0] | 0x20) != 'c' ||
            (name[1] | 0x20) != 'o' || (name[2] | 0x20) != 'm' || name[3] == '0')
            continue;
        int n = 0;
        bool digits = true;
        for (char c : name.substr(3)) {
            digits = digits && c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        if (digits && n > kComPorts && n <= kHighestComPort)
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::string com_entry_text(int n) {
    return "COM " + std::to_string(n);
}

}  // namespace velko
