/*
 * Opens the file with the path's narrow native string, passed as is.
 */
#include "platform/c_file.h"

namespace velko {

std::FILE* open_c_file(const std::filesystem::path& p, const char* mode) {
    return std::fopen(p.c_str(), mode);
}

}  // namespace velko
