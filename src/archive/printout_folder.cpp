/*
 * Lists the printout files of a folder. Each directory entry must pass the case-blind .txt test
 * and be a regular file, and the names that pass are then sorted.
 */
#include "archive/printout_folder.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "platform/folder_files.h"

namespace velko {

bool has_txt_extension(const std::string& name) {
    if (name.size() < 4)
        return false;
    const std::string_view ext(name.data() + name.size() - 4, 4);
    // OR-ing with 0x20 lowercases ASCII letters, so "A.TXT" and "a.Txt" both match.
    return ext[0] == '.' && (ext[1] | 0x20) == 't' && (ext[2] | 0x20) == 'x' &&
           (ext[3] | 0x20) == 't';
}

std::vector<std::string> printout_file_names(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // An error when opening the folder or at any step ends the loop, and the names read so far are
    // kept.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = utf8_file_name(it->path());
        std::error_code type_ec;
        if (has_txt_extension(name) && it->is_regular_file(type_ec))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace velko
