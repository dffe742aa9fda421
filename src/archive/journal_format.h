#pragma once
// The archive journal "velko-journal.csv": one line per change VELKO made to
// the archive folder, readable by a person and by a spreadsheet. UTF-8 with a
// byte-order mark, fields separated by ";", quoted as RFC 4180 says, lines
// ended by CR LF; the first line names the columns. Every entry ends with the
// SHA-256 of the line before it (the column line for the first entry), so
// that an entry edited or taken out breaks the chain at the next one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

inline constexpr std::string_view kJournalName = "velko-journal.csv";
inline constexpr std::string_view kJournalBom = "\xEF\xBB\xBF";
inline constexpr std::string_view kJournalLineEnd = "\r\n";

enum class JournalEvent {
    created,          // "angelegt": the journal begins
    stored,           // "gespeichert": a printout VELKO received, written as a new file
    adopted,          // "übernommen": a file that was there before the journal
    adoption_done,    // "Übernahme abgeschlossen": every file found then is in the journal
    renamed,          // "umbenannt"
    removed,          // "gelöscht": "Löschen", to the trash or for good (note)
    device_cleared,   // "Tolvaris gelöscht": the device's store emptied
    card_prepared,    // "Karte eingerichtet": an empty store file copied onto a card
    on_card,          // "auf der Karte": one printout of the store or card just cleared
    saved_elsewhere,  // "anderswo gespeichert": a refused printout saved outside the folder
    not_stored,       // "nicht gespeichert": a refused printout the user gave up
};

std::string_view event_word(JournalEvent e);
std::optional<JournalEvent> event_from_word(std::string_view word);

// Texts are UTF-8. Fields that do not apply stay empty.
struct JournalEntry {
    unsigned long long number = 0;  // from 1, one more than the entry before
    std::string time;               // local time with offset, "2026-12-13T14:30:05+01:00"
    std::string host;               // the PC that wrote it
    JournalEvent event = JournalEvent::stored;
    std::string file;      // the file's name in the archive folder (old name of a rename)
    std::string new_name;  // a rename's new name
    std::string size;      // the file's length in bytes
    std::string file_sha;  // SHA-256 of the file's bytes
    std::string
        text_sha;        // SHA-256 of the printout's text (the file unscrambled, without the CR LF)
    std::string source;  // "Adapter COM 1", "Tolvaris-Download", … (see source words)
    std::string machine_no, hall_no, machine_name, printout_no, printout_time;
    std::string copy_of;  // a file of the archive that already held the same printout text
    std::string note;
    std::string previous_sha;  // SHA-256 of the line before
};

inline constexpr int kJournalColumns = 18;

// The column line, without the line end.
std::string journal_header();
// One entry as its line, without the line end.
std::string format_entry(const JournalEntry& e);
// nullopt: not a line VELKO writes (wrong number of fields, unknown event,
// a number or fingerprint out of form).
std::optional<JournalEntry> parse_entry(std::string_view line);

// A field as a CSV line of VELKO's holds it: journal_text, a "'" before a
// text a spreadsheet would take for a formula, quoted as RFC 4180 says where
// it holds ";" or '"' or begins or ends with a blank.
std::string csv_field(std::string_view utf8);

// A field's text as the journal keeps it: valid UTF-8 without control
// characters (each becomes U+FFFD), so that every entry stays on one line.
// File names are compared in this form.
std::string journal_text(std::string_view utf8);

// The lines of a journal file as they stand, the byte-order mark and the
// line ends taken off. `complete` is false for a last line that has no line
// end (a crash while it was written).
struct JournalLine {
    std::string_view text;
    std::size_t line_no = 0;  // from 1
    bool complete = true;
};
std::vector<JournalLine> journal_lines(std::string_view file);

}  // namespace velko
