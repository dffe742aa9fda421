#pragma once
// Unsigned decimal numbers as file names, printouts and journal lines write
// them: digits only, no sign, no blanks.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace velko {

// At least one character, and every one of them 0 to 9.
inline bool all_digits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The value of such a text; nullopt when it is none or does not fit a T.
template <class T>
std::optional<T> decimal_value(std::string_view s) {
    if (!all_digits(s))
        return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

}  // namespace velko
