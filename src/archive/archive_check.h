#pragma once
// "Archiv prüfen": every printout file of the folder is read again and
// compared with the journal, and the journal's chain is followed from its
// first entry to its last. It shows what changed since VELKO recorded it; it
// does not prevent changes, and whoever edits a file and its journal entry
// together, and every entry after it, is not found.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_state.h"
#include "platform/sha256.h"

namespace velko {

struct CheckFindings {
    struct Named {
        std::string name;              // UTF-8
        unsigned long long entry = 0;  // the journal entry that stored or adopted it
    };
    struct Moved {
        Named was;        // named by the journal, gone
        std::string now;  // a file with the same bytes the journal does not know
    };
    struct ChainBreak {
        unsigned long long entry = 0;  // 0: a line that is no entry
        std::size_t line = 0;
    };

    bool journal_found = false;
    bool journal_readable = true;
    bool header_ok = true;
    std::size_t entries = 0;
    std::vector<std::size_t> damaged_lines;  // lines that are no entry VELKO writes
    bool last_line_open = false;             // the last line has no line end
    std::vector<ChainBreak> chain_breaks;

    std::size_t files_checked = 0;
    std::vector<Named> changed;           // bytes differ from the entry
    std::vector<Named> missing;           // gone without "Löschen"
    std::vector<std::string> unknown;     // in the folder, unknown to the journal
    std::vector<Moved> moved;             // renamed outside VELKO
    std::vector<std::string> unreadable;  // could not be read
    bool cancelled = false;

    bool all_well() const;
};

class ArchiveCheck {
  public:
    struct Progress {
        std::size_t done = 0, total = 0;  // files read so far, files in all
    };

    static constexpr std::size_t files_per_step = 512;

    ArchiveCheck(const Fingerprints& fingerprints, std::filesystem::path folder);

    // One piece of the work, off the window's thread: the journal, the
    // folder's list, some files, the comparison. False: nothing left.
    bool step();
    void cancel() { findings_.cancelled = true; }
    Progress progress() const { return {next_, names_.size()}; }
    const CheckFindings& findings() const { return findings_; }

  private:
    enum class Phase { journal, listing, files, compare, done };
    void read_journal();
    void read_files();
    void compare();

    const Fingerprints& fingerprints_;
    std::filesystem::path folder_;
    Phase phase_ = Phase::journal;
    ArchiveState state_;
    std::vector<std::string> names_;  // the folder's printout files
    std::vector<std::string> shas_;   // of names_, by index; empty: unreadable
    std::size_t next_ = 0;
    CheckFindings findings_;
};

// The report, in German, for the window and to print or send (UTF-8, LF).
// `folder` and `when` as they are to be shown.
std::string check_report(const CheckFindings& f, const std::string& folder,
                         const std::string& when);

}  // namespace velko
