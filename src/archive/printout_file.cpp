/*
 * Converts a printout between its text and its stored bytes. stored_printout adds the 0xFF marker
 * and masks the text when asked, then appends CR LF. read_printout checks the first byte and
 * undoes the mask with the same function, because masking twice gives back the original bytes.
 */
#include "archive/printout_file.h"

namespace velko {
namespace {
// In place: the byte at position i (from 1) XOR (i mod 255). Its own inverse.
void mask(char* first, char* last) {
    // Counts 1 to 254 and then 0, so the 255th byte is XORed with 0 and the 256th with 1 again.
    unsigned m = 1;
    for (char* c = first; c != last; ++c) {
        *c = static_cast<char>(static_cast<unsigned char>(*c) ^ m);
        if (++m == 255)
            m = 0;
    }
}
}  // namespace

std::string stored_printout(std::string_view text, bool scrambled) {
    std::string out;
    out.reserve(text.size() + 3);
    if (scrambled)
        out += '\xFF';
    out += text;
    if (scrambled)
        mask(out.data() + 1, out.data() + out.size());
    out += "\r\n";
    return out;
}

PrintoutText read_printout(std::string_view bytes) {
    PrintoutText p;
    if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0xFF) {
        p.scrambled = true;
        p.text = std::string(bytes.substr(1));
        mask(p.text.data(), p.text.data() + p.text.size());
    } else {
        p.text = std::string(bytes);
    }
    return p;
}

}  // namespace velko
