/*
 * Builds the table of device error texts from a field file. blank_error_texts gives the starting
 * table, and apply_error_text_file overwrites its entries record by record. The text for code c
 * lands at index c + 1, so index 0 stays empty.
 */
#include "app/fehtolv.h"

#include "settings/input_fields.h"

namespace velko {

ErrorTexts blank_error_texts() {
    ErrorTexts t{};
    // The loop starts at 1, so index 0 stays empty.
    for (std::size_t i = 1; i < t.size(); ++i) t[i].assign(1, ' ');
    return t;
}

namespace {
// A hexadecimal number without prefix; -1 when it is none.
long parse_hex(const std::string& s) {
    if (s.empty())
        return -1;
    long v = 0;
    for (char c : s) {
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                         : -1;
        if (d < 0)
            return -1;
        // Past 0xFFFFFF the value is capped, so long never overflows; the capped value is at least
        // 100, and the caller ignores it.
        if (v > 0xFFFFFF)
            return 0x1000000;  // far beyond 99; stop growing
        v = v * 16 + d;
    }
    return v;
}
}  // namespace

void apply_error_text_file(ErrorTexts& texts, std::string_view file) {
    FieldReader r(file);
    while (true) {
        auto code = r.next();
        if (!code)
            return;
        auto text = r.next();
        if (!text)
            return;
        long c = parse_hex(*code);
        if (c < 0)
            return;
        // For example, code "1A" is 26 and its text lands at index 27.
        if (c < 100)
            texts[static_cast<std::size_t>(c) + 1] = *text;
    }
}

}  // namespace velko
