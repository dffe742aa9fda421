// The archive journal on any bytes, as "Archiv prüfen" and the writer read
// it: every line either is an entry or is refused, an entry written again
// reads back the same, and what the journal keeps of any text stays on one
// line and valid UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/journal_format.h"
#include "fuzz_check.h"

namespace {

bool valid_utf8_one_line(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 0;
    for (const velko::JournalLine& line : velko::journal_lines(bytes)) {
        ++lines;
        check(line.text.find('\n') == std::string_view::npos, "a line holds a line feed");
        if (auto e = velko::parse_entry(line.text)) {
            const std::string again = velko::format_entry(*e);
            const auto back = velko::parse_entry(again);
            check(back.has_value(), "an entry written again is refused");
            check(velko::format_entry(*back) == again, "an entry does not read back the same");
        }
    }
    check(lines <= size, "more lines than bytes");
    check(valid_utf8_one_line(velko::journal_text(bytes)), "a kept text is no valid line");
    return 0;
}
