#pragma once
// velkos.ini: the search-term list, one quoted entry per line.
#include <string>
#include <string_view>
#include <vector>

namespace velko {

std::string format_velkos_ini(const std::vector<std::string>& entries);
// Entries up to the first one that cannot be read; an empty file gives none.
std::vector<std::string> parse_velkos_ini(std::string_view bytes);

}  // namespace velko
