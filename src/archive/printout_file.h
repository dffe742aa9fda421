#pragma once
// The stored form of one printout: plain, or scrambled (0xFF, then text byte
// i XOR (i mod 255) for i from 1), and in both cases CR LF at the end.
#include <string>
#include <string_view>

namespace velko {

std::string stored_printout(std::string_view text, bool scrambled);

struct PrintoutText {
    bool scrambled = false;
    std::string text;  // as long as the file's content, less the 0xFF
};

// Reads a file's bytes back; the mask is undone when the first byte is 0xFF.
PrintoutText read_printout(std::string_view file_bytes);

}  // namespace velko
