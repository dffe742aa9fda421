#pragma once
// Whole-file reads and crash-safe writes. A write goes to a temporary file in
// the same folder, is flushed, and only then renamed over the target, so a
// crash or a full disk never leaves a half-written file under the real name.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velko {

std::optional<std::string> read_whole_file(const std::filesystem::path& p);

struct WriteResult {
    bool ok = false;
    std::string error;  // the system's reason, for a message
};

WriteResult write_file_atomically(const std::filesystem::path& p, std::string_view bytes);

// A test seam: while set, every atomic write into a path that starts with
// `under` (all paths when it is empty) fails with this reason.
void set_write_failure_for_tests(std::optional<std::string> reason, std::string under = {});

}  // namespace velko
