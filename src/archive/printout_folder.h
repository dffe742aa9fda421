#pragma once
// The printout files of a folder: every regular file whose name ends in
// ".txt" (in any case), by its on-disk name (UTF-8), in byte order.
#include <filesystem>
#include <string>
#include <vector>

namespace velko {

bool has_txt_extension(const std::string& name);
// An unreadable folder, or one that fails half-way, lists what was read.
std::vector<std::string> printout_file_names(const std::filesystem::path& folder);

}  // namespace velko
