#pragma once
// Where a stored printout came from and what was found in it, as the
// archive journal records it.
#include <cstdint>
#include <string>

#include "archive/identify.h"

namespace velko {

struct PrintoutOrigin {
    std::string source;  // the journal's "Quelle" (UTF-8), see the words below
    std::string note;    // UTF-8, such as the card file read
    Identification id;   // Windows-1252, as identify() found it
};

std::string source_adapter(int com);  // "Adapter COM 1"
inline constexpr const char* kSourceDownload = "Tolvaris-Download";
inline constexpr const char* kSourceDeviceReadout = "Tolvaris-Direktauslesung";
inline constexpr const char* kSourceReconstruction = "Datenrekonstruktion";
inline constexpr const char* kSourceCardFile = "Kartendatei";

// A stored printout's fingerprints.
struct PrintoutFingerprint {
    std::string file_sha;  // of the file's bytes
    std::string text_sha;  // of the printout's text
    std::uint64_t size = 0;
};

}  // namespace velko
