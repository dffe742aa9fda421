/*
 * Converts text between Windows-1252 bytes and UTF-8, in both directions. Decoding maps each byte
 * to a code point: bytes 0x80 to 0x9F go through kHigh, and every other byte is its own code
 * point. The code point is then encoded as one to three UTF-8 bytes. Encoding decodes one UTF-8
 * sequence at a time and looks its code point up in the same table. cp1252_can_write runs both
 * directions in turn and checks that the text came back unchanged.
 */
#include "platform/cp1252.h"

#include <cstdint>

namespace velko {
namespace {

// 0x80..0x9F; 0 where Windows-1252 leaves the byte undefined (kept as the C1 code point).
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Example: byte 0x80 gives kHigh[0] = 0x20AC, while byte 0x81 has a 0 slot and stays 0x81.
char32_t code_point(unsigned char b) {
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
        return kHigh[b - 0x80];
    return b;
}

// Three bytes are enough here, because code_point never yields more than 0xFFFF; for example,
// 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char to_byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // The table search comes before the C1 pass-through, so a byte defined by the table is always
    // preferred.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == 0)
        return static_cast<char>(c);
    return '?';
}

}  // namespace

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string out;
    // ASCII keeps its size, but a high byte grows to two or three bytes, so a quarter extra is
    // reserved as a guess.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) append_utf8(out, code_point(static_cast<unsigned char>(ch)));
    return out;
}

std::string utf8_to_cp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The length comes from the lead byte's top bits: 0xxxxxxx gives 1, 110 gives 2, 1110
        // gives 3 and 11110 gives 4. A stray continuation byte gives 0.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out += '?';
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80)
                ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        out += ok ? to_byte(c) : '?';
        // After a bad continuation byte only the lead byte is skipped, so the next byte is read
        // again as a possible lead.
        i += ok ? len : 1;
    }
    return out;
}

bool cp1252_can_write(std::string_view utf8) {
    // A character without a byte comes back as "?" rather than its own bytes, so the comparison
    // fails.
    return cp1252_to_utf8(utf8_to_cp1252(utf8)) == utf8;
}

}  // namespace velko
