/*
 * Turns journal entries into the lines of the journal file and back. format_entry gives each event
 * its word from kWords and passes every text field through csv_field, which cleans it by
 * journal_text and then marks and quotes it. parse_entry reverses this through split_fields and
 * keeps only lines whose field count, number, event word and fingerprints are in form.
 * journal_lines hands out views into the caller's buffer, which must outlive them.
 */
#include "archive/journal_format.h"

#include <array>
#include <charconv>

#include "platform/decimal.h"

namespace velko {
namespace {

// event_word and event_from_word search this table both ways, so each word must be unique for a
// line read back to give its own event.
constexpr std::array<std::pair<JournalEvent, std::string_view>, 11> kWords{{
    {JournalEvent::created, "angelegt"},
    {JournalEvent::stored, "gespeichert"},
    {JournalEvent::adopted,
     "\xC3\xBC"
     "bernommen"},
    {JournalEvent::adoption_done,
     "\xC3\x9C"
     "bernahme abgeschlossen"},
    {JournalEvent::renamed, "umbenannt"},
    {JournalEvent::removed, "gel\xC3\xB6scht"},
    {JournalEvent::device_cleared, "Tolvaris gel\xC3\xB6scht"},
    {JournalEvent::card_prepared, "Karte eingerichtet"},
    {JournalEvent::on_card, "auf der Karte"},
    {JournalEvent::saved_elsewhere, "anderswo gespeichert"},
    {JournalEvent::not_stored, "nicht gespeichert"},
}};

// format_entry and parse_entry rely on this order by index: field 3 is the event word, field 17
// the fingerprint of the line before.
constexpr std::array<std::string_view, kJournalColumns> kColumns{
    "Nr.",
    "Zeit",
    "Rechner",
    "Vorgang",
    "Datei",
    "Neuer Name",
    "Bytes",
    "SHA-256 Datei",
    "SHA-256 Text",
    "Quelle",
    "Ger\xC3\xA4te-Nr.",
    "Halle-Nr.",
    "Ger\xC3\xA4tename",
    "Ausdruck-Nr.",
    "Ausdruckzeit",
    "Kopie von",
    "Hinweis",
    "SHA-256 Vorg\xC3\xA4nger",
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at the start of `s`, 0 when there is none.
std::size_t utf8_sequence(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    std::size_t n = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (c < 0x80)
        return 1;
    // Lead bytes C0 and C1 could only start an overlong two-byte form, and F5 to FF lie beyond the
    // Unicode range, so they count as invalid.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        code = c & 0x1Fu;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        code = c & 0x0Fu;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        code = c & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end is invalid. The view must not be empty, and journal_text's
    // loop ensures that.
    if (s.size() < n)
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (b(i) & 0x3Fu);
    }
    // Overlong forms, values past U+10FFFF and surrogates are refused: for E0 80 80 the payload
    // bits give code 0, below min 0x800, so the result is 0.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

// A spreadsheet takes a field that begins with one of these as a formula;
// texts from printouts and file names are outside input and must stay text.
bool needs_text_mark(std::string_view field) {
    if (field.empty())
        return false;
    const char c = field.front();
    // An apostrophe is marked too, because split_fields strips one leading apostrophe from every
    // field: "-5" is written as "'-5" and "'x" as "''x", and both read back unchanged.
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\'';
}

}  // namespace

std::string csv_field(std::string_view value) {
    std::string v = journal_text(value);
    if (needs_text_mark(v))
        v.insert(v.begin(), '\'');
    // journal_text leaves no line break, so quoting never spans lines; for a"b the result is
    // "a""b", each quote doubled inside the outer pair.
    if (v.find_first_of(";\"") == std::string::npos && v.find(' ') != 0 &&
        (v.empty() || v.back() != ' '))
        return v;
    std::string q = "\"";
    for (char c : v) {
        if (c == '"')
            q += '"';
        q += c;
    }
    q += '"';
    return q;
}

namespace {

// Splits one line into its fields; nullopt when a quote is left open or a
// closing quote is followed by anything but the separator.
std::optional<std::vector<std::string>> split_fields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (true) {
        std::string f;
        // A quoted field runs to the next single quote; a doubled quote inside stands for one.
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size())
                    return std::nullopt;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        f += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                f += line[i++];
            }
            if (i < line.size() && line[i] != ';')
                return std::nullopt;
        } else {
            const std::size_t end = line.find(';', i);
            const std::size_t stop = end == std::string_view::npos ? line.size() : end;
            f.assign(line.substr(i, stop - i));
            // A quote inside an unquoted field makes the whole line unreadable.
            if (f.find('"') != std::string::npos)
                return std::nullopt;
            i = stop;
        }
        if (!f.empty() && f.front() == '\'')
            f.erase(f.begin());
        fields.push_back(std::move(f));
        // A separator at the very end leads to one more, empty field: "a;" gives two.
        if (i >= line.size())
            break;
        ++i;  // the separator
    }
    return fields;
}

bool is_sha(std::string_view s) {
    if (s.size() != 64)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

}  // namespace

std::string_view event_word(JournalEvent e) {
    for (const auto& [event, word] : kWords)
        if (event == e)
            return word;
    // Empty for a value missing from kWords; format_entry then writes an empty event field, which
    // parse_entry refuses.
    return {};
}

std::optional<JournalEvent> event_from_word(std::string_view word) {
    for (const auto& [event, w] : kWords)
        if (w == word)
            return event;
    return std::nullopt;
}

std::string journal_text(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
        const std::size_t n = utf8_sequence(s);
        const unsigned char c = static_cast<unsigned char>(s.front());
        // Each byte that starts no valid sequence, and each control byte, is replaced on its own
        // and the next byte tried afresh: "a\tb" becomes a, the replacement, b.
        if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
            out += kReplacement;
            s.remove_prefix(1);
            continue;
        }
        out.append(s.substr(0, n));
        s.remove_prefix(n);
    }
    return out;
}

std::string journal_header() {
    std::string line;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (i > 0)
            line += ';';
        line += kColumns[i];
    }
    return line;
}

std::string format_entry(const JournalEntry& e) {
    const std::string_view fields[kJournalColumns] = {
        {},  // the number, below
        e.time,    e.host,         event_word(e.event), e.file,          e.new_name,
        e.size,    e.file_sha,     e.text_sha,          e.source,        e.machine_no,
        e.hall_no, e.machine_name, e.printout_no,       e.printout_time, e.copy_of,
        e.note,    e.previous_sha};
    std::string line = std::to_string(e.number);
    for (std::size_t i = 1; i < kJournalColumns; ++i) {
        line += ';';
        line += csv_field(fields[i]);
    }
    return line;
}

std::optional<JournalEntry> parse_entry(std::string_view line) {
    auto fields = split_fields(line);
    if (!fields || fields->size() != static_cast<std::size_t>(kJournalColumns))
        return std::nullopt;
    auto& f = *fields;
    JournalEntry e;
    // At most 18 digits keeps the number below 10^18, inside unsigned long long, so from_chars
    // cannot overflow.
    if (!all_digits(f[0]) || f[0].size() > 18)
        return std::nullopt;
    std::from_chars(f[0].data(), f[0].data() + f[0].size(), e.number);
    const auto event = event_from_word(f[3]);
    if (!event || e.number == 0)
        return std::nullopt;
    e.event = *event;
    // The link to the line before is required; the file and text fingerprints and the size may be
    // empty but must be in form when present.
    if (!is_sha(f[17]) || (!f[7].empty() && !is_sha(f[7])) || (!f[8].empty() && !is_sha(f[8])) ||
        (!f[6].empty() && !all_digits(f[6])))
        return std::nullopt;
    e.time = std::move(f[1]);
    e.host = std::move(f[2]);
    e.file = std::move(f[4]);
    e.new_name = std::move(f[5]);
    e.size = std::move(f[6]);
    e.file_sha = std::move(f[7]);
    e.text_sha = std::move(f[8]);
    e.source = std::move(f[9]);
    e.machine_no = std::move(f[10]);
    e.hall_no = std::move(f[11]);
    e.machine_name = std::move(f[12]);
    e.printout_no = std::move(f[13]);
    e.printout_time = std::move(f[14]);
    e.copy_of = std::move(f[15]);
    e.note = std::move(f[16]);
    e.previous_sha = std::move(f[17]);
    return e;
}

std::vector<JournalLine> journal_lines(std::string_view file) {
    if (file.starts_with(kJournalBom))
        file.remove_prefix(kJournalBom.size());
    std::vector<JournalLine> lines;
    std::size_t line_no = 0;
    while (!file.empty()) {
        // A file ending in a line end gives no empty last line, since the loop stops when nothing
        // is left; an empty line inside the file gives an entry with empty text.
        const std::size_t end = file.find('\n');
        JournalLine l;
        l.line_no = ++line_no;
        l.complete = end != std::string_view::npos;
        l.text = file.substr(0, l.complete ? end : file.size());
        if (l.text.ends_with('\r'))
            l.text.remove_suffix(1);
        lines.push_back(l);
        file.remove_prefix(l.complete ? end + 1 : file.size());
    }
    return lines;
}

}  // namespace velko
