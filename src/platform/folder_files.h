#pragma once
// Paths as the program keeps them and as the file system takes them. Folders
// and names on disk are UTF-8 text in the program (names it makes itself are
// Windows-1252); every path handed to the file system is made here or by
// path_from_utf8, never by turning a std::string into a path directly: on
// Windows that reads the string in the ANSI code page, and a folder such as
// "C:\Users\Jörg" would not be found.
#include <filesystem>
#include <string>

#include "platform/cp1252.h"
#include "platform/file_io.h"

namespace velko {

inline std::filesystem::path folder_path(const std::string& utf8_folder) {
    return path_from_utf8(utf8_folder);
}

// A name the program made (Windows-1252) in a folder.
inline std::filesystem::path file_in_folder(const std::string& folder,
                                            const std::string& cp1252_name) {
    return folder_path(folder) / path_from_utf8(cp1252_to_utf8(cp1252_name));
}

// A name as the folder's listing gave it (UTF-8) in that folder.
inline std::filesystem::path listed_file_in_folder(const std::string& folder,
                                                   const std::string& utf8_name) {
    return folder_path(folder) / path_from_utf8(utf8_name);
}

// The last part of a path as UTF-8 text, as the listing gives names.
inline std::string utf8_file_name(const std::filesystem::path& p) {
    return utf8_from_path(p.filename());
}

}  // namespace velko
