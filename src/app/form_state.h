#pragma once
// The window's own state: what no subsystem object owns. The read-out
// engine, the store and the panels hold the rest, under the same names.
#include <array>
#include <string>

#include "app/version.h"

namespace velko {

struct FormState {
    std::string programmname = "VELKO";
    std::string start_folder;  // a native path: the working folder at load
    std::array<std::string, 101> fehlertexte{};
    std::string zwischentext;  // scratch text, kept for the font hint
};

// The window title: product, version, and a status text.
inline std::string window_title(const FormState& s, const std::string& status) {
    return s.programmname + " Version " + kVersion + " Freeware" + status;
}

}  // namespace velko
