#pragma once
// Whole-file reads, and crash-safe writes for the program's own files and for
// tests that lay out a folder (the program writes through a FileWriter).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_writer.h"

namespace velko {

std::optional<std::string> read_whole_file(const std::filesystem::path& p);
// The same, with the system's reason in `error` when it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& p, std::string& error);

// The last `max_bytes` of a file (all of a smaller one) and the file's length.
struct FileTail {
    std::string bytes;
    std::uint64_t size = 0;
};
std::optional<FileTail> read_file_tail(const std::filesystem::path& p, std::size_t max_bytes);

// DiskFileWriter's replace: a crash or a full disk never leaves a half-written
// file under the real name.
WriteResult write_file_atomically(const std::filesystem::path& p, std::string_view bytes);

// A path from UTF-8 text and back. A plain std::string would do on Linux; on
// Windows the standard library reads it in another code page, so every
// non-ASCII name goes through these.
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string utf8_from_path(const std::filesystem::path& p);

}  // namespace velko
