#pragma once
// A file in a folder, named as the program spells it: names are Windows-1252
// in the program and UTF-8 on the file system.
#include <string>

#include "platform/cp1252.h"

namespace velko {

inline std::string file_in_folder(const std::string& folder, const std::string& cp1252_name) {
    return folder + "/" + cp1252_to_utf8(cp1252_name);
}

}  // namespace velko
