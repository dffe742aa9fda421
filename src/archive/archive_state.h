#pragma once
// What the journal says the archive folder holds: its entries replayed in
// order. The check compares this with the folder; the window asks it whether
// a printout's text is already in the archive.
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "archive/journal_format.h"

namespace velko {

// A printout file as the journal knows it. Texts are UTF-8.
struct JournalFile {
    std::string file_sha, text_sha, size;
    unsigned long long entry = 0;  // the entry that stored or adopted it
    std::string stored;            // when: the entry's time
    std::string source;
    std::string machine_no, hall_no, machine_name, printout_no, printout_time;
};

struct ArchiveState {
    // By name as the journal keeps it (journal_text).
    std::unordered_map<std::string, JournalFile> files;
    // Files deleted with "Löschen" and not stored again since, as they were;
    // `entry` is the deletion's.
    std::unordered_map<std::string, JournalFile> removed;
    // Printout text fingerprint -> the names holding it.
    std::unordered_map<std::string, std::set<std::string>> by_text;
    bool created = false;
    bool adoption_done = false;
    unsigned long long last_entry = 0;

    void apply(const JournalEntry& e);
    // A name holding this text, the first in byte order; empty when none.
    std::string holder(const std::string& text_sha) const;
};

}  // namespace velko
