#pragma once
// std::fopen for a path in the system's own form (UTF-8 on Linux, UTF-16 on
// Windows, where plain fopen would take the path in the ANSI code page).
#include <cstdio>
#include <filesystem>

namespace velko {

std::FILE* open_c_file(const std::filesystem::path& p, const char* mode);

}  // namespace velko
