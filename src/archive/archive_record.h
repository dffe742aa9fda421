#pragma once
// The record of the archive: every change VELKO makes to the archive folder
// goes into the journal (journal_writer.h), and what the journal says the
// folder holds is kept at hand, so that a printout read twice is known as a
// copy and a card is not cleared while its printouts are not in the archive.
// Names are UTF-8 as the folder has them.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_state.h"
#include "archive/journal_writer.h"
#include "archive/overview.h"
#include "archive/printout_origin.h"
#include "platform/clock.h"
#include "platform/file_writer.h"
#include "platform/sha256.h"
#include "platform/trash.h"

namespace velko {

class ArchiveRecord {
  public:
    // `now_text`: local time with its offset, "2026-12-13T14:30:05+01:00".
    ArchiveRecord(JournalWriter::Parts writer, std::function<std::string()> now_text);

    void set_folder(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return writer_.folder(); }

    // Reads the journal off the window's thread. `done` gets whether files
    // that were there before it are still to be adopted (no journal yet, or
    // one whose adoption did not finish).
    void load(std::function<void(bool adopt)> done);
    bool loaded() const { return loaded_; }

    PrintoutFingerprint fingerprint(std::string_view file_bytes, std::string_view text) const;
    // The text of a stored printout file: unscrambled, without the CR LF that storing adds.
    static std::string text_of_file(std::string_view file_bytes);

    // A printout written as a new file. Returns the name of a file that
    // already held the same text (the journal marks the new one a copy);
    // empty when none did.
    std::string stored(const std::string& name, const PrintoutFingerprint& fp,
                       const PrintoutOrigin& origin);
    void adopted(const std::string& name, const PrintoutFingerprint& fp, const Identification& id);
    // `unreadable`: files found that could not be read, so not adopted.
    void adoption_done(std::size_t count, std::size_t unreadable);
    void renamed(const std::string& from, const std::string& to);
    // "Löschen": trashed, deleted for good, or found gone already.
    void removed(const std::string& name, Removal how);
    // A refused printout saved outside the folder (`path`), or given up.
    void saved_elsewhere(const std::string& path, const PrintoutFingerprint& fp,
                         const PrintoutOrigin& origin);
    void not_stored(const std::string& name, const PrintoutFingerprint& fp,
                    const PrintoutOrigin& origin);
    // The device's store or a card was emptied. `where`: "Tolvaris" or the
    // drive; `count`: printouts it held; `text_shas`: the fingerprints of
    // those VELKO knows (empty when it knows none).
    void cleared(JournalEvent which, const std::string& where, long long count,
                 const std::vector<std::string>& text_shas, const std::string& note);

    // The entries recorded between these (a stream's printouts once they are
    // on the disk) share one time and go to the journal in one write. `time`:
    // the time of a group begun before (a stream recorded in steps); empty:
    // now.
    void begin_group(const std::string& time = {});
    void end_group();
    const std::string& group_time() const { return group_time_; }

    // A file of the archive that holds this printout text and is there; empty: none.
    std::string holder(const std::string& text_sha) const;
    bool knows(const std::string& name) const;
    const ArchiveState& state() const { return state_; }
    // The overview of the archive, built off the window's thread when the
    // journal is read and kept up to date with every entry since.
    Overview& overview() { return overview_; }

    JournalWriter& writer() { return writer_; }

    // Each entry as it is recorded, for a view that follows the archive.
    std::function<void(const JournalEntry& e)> recorded;

  private:
    JournalEntry entry(JournalEvent e) const;
    void record(JournalEntry e);
    void follow(const JournalEntry& e);  // the state and the overview

    Clock& clock_;
    const Fingerprints& fingerprints_;
    std::function<std::string()> now_text_;
    JournalWriter writer_;
    ArchiveState state_;
    Overview overview_;
    int group_depth_ = 0;
    std::string group_time_;
    bool loaded_ = false;
    bool loading_ = false;
    std::vector<JournalEntry> while_loading_;  // applied again to the state read
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The journal file read and replayed, as the record and the check see it.
struct ReadJournal {
    bool found = false;
    bool readable = true;
    ArchiveState state;
};
ReadJournal read_journal_state(const std::filesystem::path& folder);

}  // namespace velko
