#pragma once
// The files that come with VELKO (help pages, error texts, card template) and
// how they reach a working folder: missing ones are copied, the user's own
// changes are never overwritten, and a newer version's files replace the ones
// an older version copied. A stamp file in the folder remembers what VELKO
// copied (version and checksum per file), which tells "as shipped" from
// "changed by the user".
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_writer.h"

namespace velko {

inline constexpr std::array<const char*, 6> kShippedFiles = {
    "fehtolv", "auslesen.htm", "drucker.htm", "dateiname.htm", "tolvaris.htm", "TOLVARI1.TLV"};

// Not ".txt": the file list shows every ".txt" file as a printout.
inline constexpr const char* kStampFileName = ".velko-mitgeliefert";

// FNV-1a, 64 bits: enough to notice an edit; not a guard against tampering.
std::uint64_t shipped_checksum(std::string_view bytes);

// Dot-separated numbers ("28.02.05"), compared number by number; a missing
// part counts as 0 and a part that is no number as less than any number.
int compare_versions(std::string_view a, std::string_view b);

struct StampEntry {
    std::string name;
    std::string version;  // of the VELKO that copied the file
    std::uint64_t checksum = 0;
    bool operator==(const StampEntry&) const = default;
};
using Stamp = std::vector<StampEntry>;

// First line "velko-mitgeliefert 1", then one line per file:
// 16 hex digits of the checksum, blank, version, blank, name, LF.
std::string format_stamp(const Stamp& stamp);
// Lines that do not read as entries are skipped; CR LF is taken as LF.
Stamp parse_stamp(std::string_view text);

enum class ShippedAction {
    copy,            // missing in the folder
    replace,         // as an older version copied it; this version ships another
    adopt,           // equal to what this version ships, not yet stamped
    keep_current,    // as this version ships it
    keep_own,        // the user's own or changed file: never touched
    keep_newer,      // copied by a newer version than this one
    missing_source,  // this installation lacks the file
};

// What to do with one file: `shipped` is this version's content, `present`
// the folder's (nullopt: none there; a file that cannot be read is passed as
// the user's own), `entry` its line in the stamp.
ShippedAction decide_shipped(const std::optional<std::string>& shipped,
                             const std::optional<std::string>& present, const StampEntry* entry,
                             std::string_view version);

struct FillReport {
    std::vector<std::string> copied;    // new in the folder
    std::vector<std::string> replaced;  // older shipped copies replaced
    std::vector<std::string> kept_own;  // changed or own files left alone
    std::vector<std::string> missing;   // not found among the shipped files
    std::vector<std::string> errors;    // "NAME: reason" of writes that failed
};

// Brings the shipped files from `source` into `folder` (which exists) by the
// rules above and rewrites the stamp when something changed. Writes go
// through `writer`, each crash-safe; a failed write leaves that file's stamp
// line as it was.
FillReport fill_with_shipped_files(const std::filesystem::path& source,
                                   const std::filesystem::path& folder, std::string_view version,
                                   FileWriter& writer);

}  // namespace velko
