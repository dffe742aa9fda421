#pragma once
// velkos.ini: the search-term list, one quoted entry per line.
#include <string>
#include <string_view>
#include <vector>

namespace velko {

std::string format_velkos_ini(const std::vector<std::string>& entries);
// Entries up to the first one that cannot be read; an empty file gives none.
std::vector<std::string> parse_velkos_ini(std::string_view bytes);

// A search-term list is a few dozen short lines. Read for the window, a file
// beyond these limits counts as unreadable from the first entry over them:
// millions of entries from a damaged file would hold up the start for
// minutes and every identification after it.
inline constexpr std::size_t max_search_terms = 1000;
inline constexpr std::size_t max_search_term_length = 1000;

struct SearchTerms {
    std::vector<std::string> entries;
    bool cut = false;  // reading stopped at a limit
};
SearchTerms read_velkos_ini(std::string_view bytes);

}  // namespace velko
