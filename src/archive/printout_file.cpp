#include "archive/printout_file.h"

namespace velko {
namespace {
// In place: byte at position i (from 1) XOR (i mod 255). Its own inverse.
void mask(std::string& s, std::size_t first_position) {
    std::size_t m = first_position % 255;
    for (char& c : s) {
        c = static_cast<char>(static_cast<unsigned char>(c) ^ static_cast<unsigned char>(m));
        if (++m == 255) m = 0;
    }
}
}  // namespace

std::string stored_printout(std::string_view text, bool scrambled) {
    std::string out;
    out.reserve(text.size() + 3);
    if (scrambled) out += '\xFF';
    std::string body(text);
    if (scrambled) mask(body, 1);
    out += body;
    out += "\r\n";
    return out;
}

PrintoutText read_printout(std::string_view bytes) {
    PrintoutText p;
    if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0xFF) {
        p.scrambled = true;
        p.text = std::string(bytes.substr(1));
        mask(p.text, 1);
    } else {
        p.text = std::string(bytes);
    }
    return p;
}

}  // namespace velko
