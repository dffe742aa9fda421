/*
 * Reads whole files or their last bytes, converts paths to and from UTF-8, and writes files
 * through DiskFileWriter.
 */
#include "platform/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace velko {

// Read in blocks, not character by character: the check of a large archive
// reads every file, and the stream's iterator made that take twice as long.
std::optional<std::string> read_whole_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    // A folder opens like a file on Linux, and reading it throws.
    try {
        std::string data;
        char block[64 * 1024];
        // The final short block makes read fail but leaves gcount above 0, so it is still
        // appended. The loop ends on a read of nothing.
        while (in.read(block, sizeof block) || in.gcount() > 0)
            data.append(block, static_cast<std::size_t>(in.gcount()));
        // Only bad means a read error; the failbit set at end of file is expected.
        if (in.bad())
            return std::nullopt;
        return data;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

std::optional<std::string> read_whole_file(const std::filesystem::path& p, std::string& error) {
    std::error_code ec;
    // The folder check comes first, because opening a folder succeeds on Linux.
    if (std::filesystem::is_directory(p, ec)) {
        error = std::strerror(EISDIR);
        return std::nullopt;
    }
    // errno is cleared so that an old value is not reported, with EIO used when the stream set
    // none.
    errno = 0;
    auto bytes = read_whole_file(p);
    if (!bytes)
        error = std::strerror(errno != 0 ? errno : EIO);
    return bytes;
}

std::optional<FileTail> read_file_tail(const std::filesystem::path& p, std::size_t max_bytes) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamoff end = in.tellg();
    if (end < 0)
        return std::nullopt;
    FileTail t;
    t.size = static_cast<std::uint64_t>(end);
    // Example: for a 10-byte file and max_bytes 4, the read seeks to 6 and reads 4 bytes, and size
    // stays 10.
    const std::uint64_t take = std::min<std::uint64_t>(t.size, max_bytes);
    in.seekg(static_cast<std::streamoff>(t.size - take));
    t.bytes.resize(static_cast<std::size_t>(take));
    // With take 0 (an empty file or max_bytes 0), nothing is read and the bytes stay empty.
    if (take > 0 && !in.read(t.bytes.data(), static_cast<std::streamsize>(take)))
        return std::nullopt;
    return t;
}

std::filesystem::path path_from_utf8(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8_from_path(const std::filesystem::path& p) {
    const std::u8string u = p.u8string();
    return std::string(reinterpret_cast<const char*>(u.data()), u.size());
}

WriteResult write_file_atomically(const std::filesystem::path& p, std::string_view bytes) {
    return DiskFileWriter().replace(p, bytes);
}

}  // namespace velko
