#pragma once
// The entries of a folder's archive journal as VELKO reads them, for tests.
#include <filesystem>
#include <string>
#include <vector>

#include "archive/journal_format.h"
#include "platform/file_io.h"

namespace velko::test {

inline std::vector<JournalEntry> journal_entries_in(const std::filesystem::path& folder) {
    std::vector<JournalEntry> out;
    const std::string bytes = read_whole_file(folder / kJournalName).value_or("");
    for (const JournalLine& l : journal_lines(bytes))
        if (auto e = parse_entry(l.text))
            out.push_back(*e);
    return out;
}

}  // namespace velko::test
