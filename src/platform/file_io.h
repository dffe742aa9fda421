#pragma once
// Whole-file reads, and crash-safe writes for the program's own files and for
// tests that lay out a folder (the program writes through a FileWriter).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_writer.h"

namespace velko {

std::optional<std::string> read_whole_file(const std::filesystem::path& p);

// DiskFileWriter's replace: a crash or a full disk never leaves a half-written
// file under the real name.
WriteResult write_file_atomically(const std::filesystem::path& p, std::string_view bytes);

}  // namespace velko
