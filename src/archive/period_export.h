#pragma once
// The read-outs of a period handed over in one step, for the tax office or
// the tax advisor: into a folder of its own, `ausdrucke.csv` (one row per
// printout), each printout as readable text in "Lesbar/", the stored files
// unchanged in "Originale/", and `velko-export.txt`, which names what the
// export wrote. The overview of the period as a PDF is the window's (it
// needs the printing of Qt). An export writes only into an empty folder or
// over an earlier export; it never touches another file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "archive/overview.h"
#include "platform/file_writer.h"
#include "platform/sha256.h"

namespace velko {

// "2026-11" a month, "2026-Q4" a quarter, "2026" a year.
struct ExportPeriod {
    int year = 0;
    int first_month = 1, last_month = 12;
    std::string text;  // as given
};
std::optional<ExportPeriod> parse_period(std::string_view text);
// "November 2026", "4. Quartal 2026", "2026".
std::string period_words(const ExportPeriod& p);
bool in_period(const ReadoutTime& t, const ExportPeriod& p);

inline constexpr std::string_view kExportCsv = "ausdrucke.csv";
inline constexpr std::string_view kExportManifest = "velko-export.txt";
inline constexpr std::string_view kExportOriginals = "Originale";
inline constexpr std::string_view kExportReadable = "Lesbar";
inline constexpr std::string_view kExportPdf = "uebersicht.pdf";

// The read-outs of the period that an export takes: every printout file
// still there (copies too: each is a stored file), of the chosen machines
// (row keys; empty: all), by machine as the overview orders them, then by time.
std::vector<std::size_t> export_selection(const Overview& o, const ExportPeriod& p,
                                          const std::set<std::string>& machines);

// The CSV of those read-outs; `file_shas` (same order) gives the SHA-256 of
// each stored file.
std::string export_csv(const Overview& o, const std::vector<std::size_t>& selection,
                       const std::vector<std::string>& file_shas);

struct ExportResult {
    bool ok = false;
    std::string error;                 // German, with the system's reason
    std::vector<std::string> written;  // relative paths, "/"-separated
    std::size_t printouts = 0;
};

// Makes `target` ready: made where missing; an earlier export in it is
// removed; anything else in it refuses the export.
ExportResult prepare_export_folder(const std::filesystem::path& target);

// Writes the CSV, the readable texts and the originals of `selection`,
// reading the stored files from `archive`.
ExportResult write_export_files(FileWriter& files, const Fingerprints& fingerprints,
                                const std::filesystem::path& archive,
                                const std::filesystem::path& target, const Overview& o,
                                const std::vector<std::size_t>& selection);

// The last file of an export: what it is and every file it wrote.
// `when`: the time of the export as the window shows it.
ExportResult write_export_manifest(FileWriter& files, const std::filesystem::path& target,
                                   const ExportPeriod& p, const std::string& when,
                                   std::vector<std::string> written, std::size_t printouts);

// The overview of the period as lines of a fixed-pitch table (UTF-8), to
// print or make a PDF of: one machine a line, the period's months as columns.
std::vector<std::string> overview_lines(const Overview& o, const ExportPeriod& p,
                                        const std::set<std::string>& machines,
                                        const std::string& archive_name);

}  // namespace velko
