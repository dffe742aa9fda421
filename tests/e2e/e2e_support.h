#pragma once
// What the end-to-end tests look for in the working folder.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace velko::test {

// A printout file as the program stores it by default: 0xFF, then byte i of
// the text (from 1) XOR (i mod 255), then CR LF.
inline std::string scrambled_file(std::string_view text) {
    std::string out(1, '\xFF');
    for (std::size_t i = 1; i <= text.size(); ++i)
        out += static_cast<char>(static_cast<unsigned char>(text[i - 1]) ^ (i % 255));
    return out + "\r\n";
}

// Undoes scrambled_file; the CR LF stays off.
inline std::string unscrambled_text(std::string_view file) {
    std::string text;
    if (file.size() < 3 || static_cast<unsigned char>(file[0]) != 0xFF)
        return text;
    const std::size_t n = file.size() - 3;
    for (std::size_t i = 1; i <= n; ++i)
        text += static_cast<char>(static_cast<unsigned char>(file[i]) ^ (i % 255));
    return text;
}

// The printout files in a folder (not the hidden temporary ones), by name.
inline std::vector<std::filesystem::path> printout_files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && e.path().extension() == ".txt" && name[0] != '.')
            found.push_back(e.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

inline std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace velko::test
