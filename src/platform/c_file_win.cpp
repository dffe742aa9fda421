/*
 * Opens the file through _wfopen with the UTF-16 path and a mode widened one char at a time.
 */
#include <cstring>
#include <string>

#include "platform/c_file.h"

namespace velko {

std::FILE* open_c_file(const std::filesystem::path& p, const char* mode) {
    const std::wstring wide_mode(mode, mode + std::strlen(mode));
    return _wfopen(p.c_str(), wide_mode.c_str());
}

}  // namespace velko
