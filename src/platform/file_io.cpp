#include "platform/file_io.h"

#include <fstream>
#include <iterator>

namespace velko {

std::optional<std::string> read_whole_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    // A folder opens like a file on Linux, and reading it throws.
    try {
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return std::nullopt;
        return data;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

WriteResult write_file_atomically(const std::filesystem::path& p, std::string_view bytes) {
    return DiskFileWriter().replace(p, bytes);
}

}  // namespace velko
