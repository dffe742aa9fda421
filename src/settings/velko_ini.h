#pragma once
// velko.ini: 21 lines, one value each, CR LF, Windows-1252.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace velko {

// An integer as the file holds it: one blank before a non-negative number, one after.
std::string format_ini_int(std::int16_t v);
// The line without the blanks around it, read as a 16-bit decimal integer.
std::optional<std::int16_t> parse_ini_int(std::string_view line);
// The option field is always 8 characters: filled with blanks, cut after the 8th.
std::string fit_option_field(std::string_view s);

// Lines split at CR LF, CR or LF, each without the blanks around it.
std::vector<std::string> split_ini_lines(std::string_view bytes);

std::string format_velko_ini(const Settings& v);
// nullopt when any of lines 1 to 18 is missing or does not parse. Lines 19
// to 21 may be missing or unreadable; then they keep the value in `base`.
std::optional<Settings> parse_velko_ini(std::string_view bytes, const Settings& base = {});

}  // namespace velko
