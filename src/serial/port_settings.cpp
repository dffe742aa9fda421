/*
 * Turns the texts of the speed and port boxes into a protocol mode, a port number and a settings
 * string. It also checks a settings string against the speeds and framing the component takes.
 * kModeSpeeds is the one table behind both protocol_mode and speed_text.
 */
#include "serial/port_settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "serial/com_mapping.h"

namespace velko {

namespace {
constexpr std::pair<ProtocolMode, std::string_view> kModeSpeeds[] = {
    {ProtocolMode::listen, "110"},
    {ProtocolMode::dialog, "4800"},
    {ProtocolMode::frame, "9600"},
    {ProtocolMode::device, "115200"},
};
}  // namespace

ProtocolMode protocol_mode(std::string_view baudrate) {
    // Matching is on the exact text, so "09600" or " 9600" gives other.
    for (auto [mode, speed] : kModeSpeeds)
        if (baudrate == speed)
            return mode;
    return ProtocolMode::other;
}

std::string_view speed_text(ProtocolMode mode) {
    for (auto [m, speed] : kModeSpeeds)
        if (m == mode)
            return speed;
    return {};
}

int comport_from_text(std::string_view t) {
    if (t.empty())
        return 0;
    char c = t.back();
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

int comport_from_text(std::string_view t, const std::vector<int>& listed_above) {
    // An entry counts only if it is exactly "COM n" as com_entry_text writes it; anything else
    // falls back to the last digit.
    for (int n : listed_above)
        if (t == com_entry_text(n))
            return n;
    return comport_from_text(t);
}

std::string settings_string_for(std::string_view baudrate) {
    return std::string(baudrate) +
           (protocol_mode(baudrate) == ProtocolMode::listen ? ",N,7,1" : ",N,8,1");
}

namespace {
// The speeds a PC serial port offers; anything else is refused.
constexpr std::array<int, 17> kSpeeds = {110,   300,    600,    1200,   2400,  4800,
                                         9600,  14400,  19200,  28800,  38400, 56000,
                                         57600, 115200, 128000, 230400, 256000};

std::optional<int> to_int(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number: empty, "+9600" or "9600x" are refused.
    if (ec != std::errc() || p != s.data() + s.size())
        return std::nullopt;
    return v;
}
}  // namespace

std::optional<LineSettings> parse_settings_string(std::string_view s) {
    std::array<std::string_view, 4> part;
    for (std::size_t i = 0; i < 4; ++i) {
        auto comma = s.find(',');
        // The first three parts must end at a comma and the fourth must not. "9600,N,8,1" splits
        // into four parts. "9600,N,8" fails at the fourth, and "9600,N,8,1,0" fails because a
        // comma remains.
        if ((i < 3) == (comma == std::string_view::npos))
            return std::nullopt;
        part[i] = s.substr(0, comma);
        s = i < 3 ? s.substr(comma + 1) : std::string_view{};
    }
    auto baud = to_int(part[0]);
    auto bits = to_int(part[2]);
    auto stop = to_int(part[3]);
    if (!baud || !bits || !stop)
        return std::nullopt;
    if (std::find(kSpeeds.begin(), kSpeeds.end(), *baud) == kSpeeds.end())
        return std::nullopt;
    if (part[1].size() != 1 ||
        std::string_view("NEOMSneoms").find(part[1][0]) == std::string_view::npos)
        return std::nullopt;
    if (*bits < 5 || *bits > 8 || (*stop != 1 && *stop != 2))
        return std::nullopt;
    char parity = part[1][0];
    // Lowercase parity letters pass the check above and are stored in uppercase, so "n" becomes
    // 'N'.
    if (parity >= 'a')
        parity = static_cast<char>(parity - 'a' + 'A');
    return LineSettings{*baud, parity, *bits, *stop};
}

}  // namespace velko
