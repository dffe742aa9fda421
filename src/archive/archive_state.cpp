/*
 * Replays journal entries into three maps: files by name, removed names with what they last held,
 * and by_text from a text fingerprint to the names holding it. add_file and forget_text update
 * by_text together with files, so the index follows every store, adoption, rename and removal.
 * Events that do not touch the folder only advance last_entry.
 */
#include "archive/archive_state.h"

namespace velko {
namespace {

// Empty fingerprints are never indexed; a set left empty is dropped so a fingerprint with no
// holder disappears from the map.
void forget_text(ArchiveState& s, const std::string& name, const std::string& text_sha) {
    if (text_sha.empty())
        return;
    auto it = s.by_text.find(text_sha);
    if (it == s.by_text.end())
        return;
    it->second.erase(name);
    if (it->second.empty())
        s.by_text.erase(it);
}

// Replacing a name first takes its old text out of the index; storing a name again clears its
// removal record.
void add_file(ArchiveState& s, const std::string& name, JournalFile f) {
    if (auto old = s.files.find(name); old != s.files.end())
        forget_text(s, name, old->second.text_sha);
    if (!f.text_sha.empty())
        s.by_text[f.text_sha].insert(name);
    s.removed.erase(name);
    s.files[name] = std::move(f);
}

}  // namespace

void ArchiveState::apply(const JournalEntry& e) {
    // Advanced for every entry, including those with no other effect.
    last_entry = e.number;
    switch (e.event) {
        case JournalEvent::created:
            created = true;
            break;
        case JournalEvent::adoption_done:
            adoption_done = true;
            break;
        case JournalEvent::stored:
        case JournalEvent::adopted:
            add_file(*this, e.file,
                     {e.file_sha, e.text_sha, e.size, e.number, e.time, e.source, e.machine_no,
                      e.hall_no, e.machine_name, e.printout_no, e.printout_time});
            break;
        case JournalEvent::renamed: {
            auto it = files.find(e.file);
            // A rename of a name the state does not hold, or to an empty name, changes nothing.
            if (it == files.end() || e.new_name.empty())
                break;
            JournalFile f = std::move(it->second);
            forget_text(*this, e.file, f.text_sha);
            files.erase(it);
            add_file(*this, e.new_name, std::move(f));
            break;
        }
        case JournalEvent::removed: {
            // A name the state never held still gets a removal record, with empty fields and the
            // deletion's entry number.
            JournalFile gone;
            auto it = files.find(e.file);
            if (it != files.end()) {
                forget_text(*this, e.file, it->second.text_sha);
                gone = std::move(it->second);
                files.erase(it);
            }
            gone.entry = e.number;
            removed[e.file] = std::move(gone);
            break;
        }
        case JournalEvent::device_cleared:
        case JournalEvent::card_prepared:
        case JournalEvent::on_card:
        case JournalEvent::saved_elsewhere:
        case JournalEvent::not_stored:
            break;
    }
}

// Answers from the journal alone; nothing checks that the file is on disk.
std::string ArchiveState::holder(const std::string& text_sha) const {
    const auto it = by_text.find(text_sha);
    if (it == by_text.end() || it->second.empty())
        return {};
    return *it->second.begin();
}

}  // namespace velko
