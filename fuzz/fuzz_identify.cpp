// Identification on any text with any search entries. Input: the printout
// text, then after the last zero byte the search entries, one per line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "archive/identify.h"
#include "fuzz_check.h"

namespace {

// Lines are split at each LF, and a CR stays in its line; a trailing LF gives a final empty line,
// so "a\nb\n" gives "a", "b" and "".
std::vector<std::string> split_lines(std::string_view s) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = s.find('\n', start)) != std::string_view::npos; start = nl + 1) {
        lines.emplace_back(s.substr(start, nl - start));
    }
    lines.emplace_back(s.substr(start));
    return lines;
}

// A last word must hold no blank or LF, must not end in CR, and must occur in the text; an empty
// word passes all three.
void check_last_word(std::string_view text, const std::string& v) {
    check(v.find_first_of(" \n") == std::string::npos, "a last word holds a blank or line feed");
    check(v.empty() || v.back() != '\r', "a last word ends in CR");
    check(text.find(v) != std::string_view::npos, "a last word is not from the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The text is everything before the last zero byte, so it may hold zero bytes itself; without
    // any zero byte there are no entries.
    const std::size_t zero = input.rfind('\0');
    const std::string_view text = zero == std::string_view::npos ? input : input.substr(0, zero);
    std::vector<std::string> entries;
    if (zero != std::string_view::npos)
        entries = split_lines(input.substr(zero + 1));

    const velko::Identification id = velko::identify(text, entries);

    const std::string& t = id.printout_time;
    // The printout time is either empty or 13 characters starting with "20", with '_' at index 8.
    check(t.empty() || (t.size() == 13 && t.compare(0, 2, "20") == 0 && t[8] == '_'),
          "printout time is not 20YYMMDD_hhmm");
    check_last_word(text, id.printout_no);
    check_last_word(text, id.machine_no);
    check_last_word(text, id.hall_no);

    const std::string& name = id.machine_name;
    bool from_entry = false;
    // An entry counts when it contains the name anywhere, so an empty name matches any entry.
    for (const std::string& e : entries) from_entry |= e.find(name) != std::string::npos;
    // A name taken from the text must also hold no two blanks in a row; a name from an entry has
    // no such rule.
    const bool from_field =
        text.find(name) != std::string_view::npos && name.find("  ") == std::string::npos;
    check(from_field || from_entry, "machine name is neither a field nor an entry's name");
    return 0;
}
