/*
 * Keeps the journal and the state it describes in step. Each recording method builds an entry
 * stamped by entry(). record() applies it to the state and the overview through follow(), passes
 * it to `recorded`, and queues it on the writer, which flushes at once unless a group is open.
 * load() replays the journal and builds the overview off the window's thread, then swaps both in;
 * entries recorded meanwhile are kept in while_loading_ and followed again over the replayed
 * state. Group nesting is counted in group_depth_, and only the outermost end_group flushes.
 */
#include "archive/archive_record.h"

#include <system_error>
#include <utility>

#include "archive/printout_file.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/folder_files.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// The identification arrives in CP1252 and the journal keeps UTF-8, so each field is converted.
void put_identification(JournalEntry& e, const Identification& id) {
    e.machine_no = cp1252_to_utf8(id.machine_no);
    e.hall_no = cp1252_to_utf8(id.hall_no);
    e.machine_name = cp1252_to_utf8(id.machine_name);
    e.printout_no = cp1252_to_utf8(id.printout_no);
    e.printout_time = cp1252_to_utf8(id.printout_time);
}

void put_fingerprint(JournalEntry& e, const PrintoutFingerprint& fp) {
    // The byte count is kept as decimal text, the form JournalFile holds it in.
    e.size = std::to_string(fp.size);
    e.file_sha = fp.file_sha;
    e.text_sha = fp.text_sha;
}

}  // namespace

std::string source_adapter(int com) {
    return "Adapter COM " + std::to_string(com);
}

// found false: no journal, or its existence could not be checked, since the error code is not
// looked at; readable false: it exists but could not be read.
ReadJournal read_journal_state(const fs::path& folder) {
    ReadJournal r;
    const fs::path path = folder / kJournalName;
    std::error_code ec;
    r.found = fs::exists(path, ec);
    if (!r.found)
        return r;
    const auto bytes = read_whole_file(path);
    if (!bytes) {
        r.readable = false;
        return r;
    }
    // Lines that do not parse are skipped, so the state is the replay of the parseable lines in
    // file order.
    for (const JournalLine& line : journal_lines(*bytes))
        if (auto e = parse_entry(line.text))
            r.state.apply(*e);
    return r;
}

ArchiveRecord::ArchiveRecord(JournalWriter::Parts writer, std::function<std::string()> now_text)
    : clock_(writer.clock),
      fingerprints_(writer.fingerprints),
      now_text_(std::move(now_text)),
      writer_(std::move(writer)) {}

void ArchiveRecord::set_folder(fs::path folder) {
    writer_.set_folder(std::move(folder));
}

void ArchiveRecord::load(std::function<void(bool)> done) {
    // Set before the worker starts, so every entry recorded until the completion runs is queued in
    // while_loading_.
    loading_ = true;
    while_loading_.clear();
    struct Loaded {
        ReadJournal journal;
        Overview overview;
    };
    // Shared so that the worker and the completion both reach the result, whichever finishes its
    // part last.
    auto loaded = std::make_shared<Loaded>();
    clock_.run_off_thread(
        [loaded, folder = folder()] {
            loaded->journal = read_journal_state(folder);
            loaded->overview.build(readouts_of(loaded->journal.state));
        },
        [this, alive = alive_, loaded, done = std::move(done)] {
            // Once the shared flag is false, the completion leaves the record's members untouched.
            if (!*alive)
                return;
            state_ = std::move(loaded->journal.state);
            overview_ = std::move(loaded->overview);
            // Without this replay, a file stored while loading would vanish from state_ and
            // overview_, which were just replaced by what the file said.
            for (const JournalEntry& e : while_loading_) follow(e);
            while_loading_.clear();
            loading_ = false;
            loaded_ = true;
            writer_.set_found(loaded->journal.found);
            // An unreadable journal is not begun again beside itself: no adoption.
            const bool adopt = loaded->journal.readable && !state_.adoption_done;
            if (done)
                done(adopt);
        });
}

// Every event changes the state; only stored, adopted, removed and renamed also change the
// overview.
void ArchiveRecord::follow(const JournalEntry& e) {
    state_.apply(e);
    switch (e.event) {
        case JournalEvent::stored:
        case JournalEvent::adopted:
            overview_.add({e.file, e.machine_no, e.hall_no, e.machine_name, e.printout_no,
                           e.printout_time, e.time, e.source, e.text_sha, false, true});
            break;
        case JournalEvent::removed:
            overview_.removed(e.file);
            break;
        case JournalEvent::renamed:
            overview_.renamed(e.file, e.new_name);
            break;
        default:
            break;
    }
}

// Storing puts CR LF after the text, outside the scrambling.
std::string ArchiveRecord::text_of_file(std::string_view file_bytes) {
    // Only one trailing CR LF is taken off; any earlier line ends stay in the bytes read.
    if (file_bytes.ends_with("\r\n"))
        file_bytes.remove_suffix(2);
    return read_printout(file_bytes).text;
}

PrintoutFingerprint ArchiveRecord::fingerprint(std::string_view file_bytes,
                                               std::string_view text) const {
    // The file hash covers the stored bytes, the text hash the unscrambled text; the size is the
    // file's byte count.
    return {fingerprints_.sha256_hex(file_bytes), fingerprints_.sha256_hex(text),
            file_bytes.size()};
}

// Inside a group every entry gets the group's time; with no now_text and no group the time stays
// empty.
JournalEntry ArchiveRecord::entry(JournalEvent e) const {
    JournalEntry j;
    j.event = e;
    if (group_depth_ > 0)
        j.time = group_time_;
    else if (now_text_)
        j.time = now_text_();
    return j;
}

void ArchiveRecord::record(JournalEntry e) {
    // While the journal is read, what happens is kept to be followed again
    // by the state read.
    if (loading_)
        while_loading_.push_back(e);
    // The state, the overview and the callback see the entry before it is moved into the writer.
    follow(e);
    if (recorded)
        recorded(e);
    writer_.add(std::move(e));
    // Outside a group each entry reaches the journal file at once.
    if (group_depth_ == 0)
        writer_.flush();
}

void ArchiveRecord::begin_group(const std::string& time) {
    // Only the outermost begin sets the time: the given one, else now, else empty; nested begins
    // keep it.
    if (group_depth_++ == 0)
        group_time_ = !time.empty() ? time : now_text_ ? now_text_() : std::string();
}

void ArchiveRecord::end_group() {
    // A surplus end_group at depth zero does nothing; only the step back to zero flushes.
    if (group_depth_ > 0 && --group_depth_ == 0)
        writer_.flush();
}

std::string ArchiveRecord::stored(const std::string& name, const PrintoutFingerprint& fp,
                                  const PrintoutOrigin& origin) {
    JournalEntry e = entry(JournalEvent::stored);
    e.file = journal_text(name);
    put_fingerprint(e, fp);
    e.source = origin.source;
    e.note = origin.note;
    put_identification(e, origin.id);
    // Looked up before the entry is followed, so the new name is not yet in the index; only a name
    // stored again over itself can find itself, and that is not counted as a copy.
    std::string copy = holder(fp.text_sha);
    if (copy == e.file)
        copy.clear();
    e.copy_of = copy;
    record(std::move(e));
    return copy;
}

void ArchiveRecord::adopted(const std::string& name, const PrintoutFingerprint& fp,
                            const Identification& id) {
    // Repeats record()'s steps but leaves out its flush, so a run of adoptions reaches the journal
    // in one later write.
    JournalEntry e = entry(JournalEvent::adopted);
    e.file = journal_text(name);
    put_fingerprint(e, fp);
    put_identification(e, id);
    if (loading_)
        while_loading_.push_back(e);
    follow(e);
    if (recorded)
        recorded(e);
    writer_.add(std::move(e));  // flushed by adoption_done or the caller's step
}

void ArchiveRecord::adoption_done(std::size_t count, std::size_t unreadable) {
    JournalEntry e = entry(JournalEvent::adoption_done);
    // With a count of 12 and 2 unreadable, the note is the count's text followed by ", 2 nicht
    // lesbar".
    e.note = std::to_string(count) +
             " Dateien \xC3\xBC"
             "bernommen";
    if (unreadable > 0)
        e.note += ", " + std::to_string(unreadable) + " nicht lesbar";
    record(std::move(e));
}

void ArchiveRecord::renamed(const std::string& from, const std::string& to) {
    JournalEntry e = entry(JournalEvent::renamed);
    e.file = journal_text(from);
    e.new_name = journal_text(to);
    // The fingerprint the state holds for the old name travels with the rename; an unknown name
    // gives an entry without one.
    if (auto it = state_.files.find(e.file); it != state_.files.end()) {
        e.file_sha = it->second.file_sha;
        e.text_sha = it->second.text_sha;
        e.size = it->second.size;
    }
    record(std::move(e));
}

void ArchiveRecord::removed(const std::string& name, Removal how) {
    JournalEntry e = entry(JournalEvent::removed);
    e.file = journal_text(name);
    if (auto it = state_.files.find(e.file); it != state_.files.end()) {
        e.file_sha = it->second.file_sha;
        e.text_sha = it->second.text_sha;
        e.size = it->second.size;
    }
    // Any Removal other than trashed or deleted gets the text for a file already gone.
    e.note = how == Removal::trashed   ? "in den Papierkorb"
             : how == Removal::deleted ? "endg\xC3\xBCltig"
                                       : "war schon nicht mehr im Ordner";
    record(std::move(e));
}

void ArchiveRecord::saved_elsewhere(const std::string& path, const PrintoutFingerprint& fp,
                                    const PrintoutOrigin& origin) {
    JournalEntry e = entry(JournalEvent::saved_elsewhere);
    put_fingerprint(e, fp);
    e.source = origin.source;
    put_identification(e, origin.id);
    e.note = journal_text(path);
    record(std::move(e));
}

void ArchiveRecord::not_stored(const std::string& name, const PrintoutFingerprint& fp,
                               const PrintoutOrigin& origin) {
    JournalEntry e = entry(JournalEvent::not_stored);
    e.file = journal_text(name);
    put_fingerprint(e, fp);
    e.source = origin.source;
    put_identification(e, origin.id);
    e.note = "vom Benutzer aufgegeben";
    record(std::move(e));
}

// Bypasses record(): the entries are not queued while loading, not shown in the overview, not
// passed to `recorded`, and flushed even inside a group.
void ArchiveRecord::cleared(JournalEvent which, const std::string& where, long long count,
                            const std::vector<std::string>& text_shas, const std::string& note) {
    JournalEntry e = entry(which);
    e.file = journal_text(where);
    e.note = note;
    e.size.clear();
    // A negative count leaves the note as given; a count of 3 with note "x" gives "3 Ausdrucke;
    // x".
    if (count >= 0)
        e.note = std::to_string(count) + " Ausdrucke; " + note;
    state_.apply(e);
    writer_.add(e);
    // One on_card entry per fingerprint, with the clearing's time and place; copy_of names an
    // archive file on disk holding that text, if any.
    for (const std::string& sha : text_shas) {
        JournalEntry p = entry(JournalEvent::on_card);
        p.time = e.time;
        p.file = e.file;
        p.text_sha = sha;
        p.copy_of = holder(sha);
        p.note = p.copy_of.empty() ? "nicht im Archiv" : "im Archiv";
        writer_.add(std::move(p));
    }
    writer_.flush();
}

// Unlike ArchiveState::holder, names whose file is no longer in the folder are skipped; an error
// while checking counts as absent.
std::string ArchiveRecord::holder(const std::string& text_sha) const {
    const auto it = state_.by_text.find(text_sha);
    if (it == state_.by_text.end())
        return {};
    for (const std::string& name : it->second) {
        std::error_code ec;
        if (fs::exists(folder() / path_from_utf8(name), ec))
            return name;
    }
    return {};
}

// Asks only the journal's state, not the disk.
bool ArchiveRecord::knows(const std::string& name) const {
    return state_.files.count(journal_text(name)) > 0;
}

}  // namespace velko
