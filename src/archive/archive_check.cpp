/*
 * Checks an archive folder against its journal in resumable steps: step() reads and chains the
 * journal, lists the printout files, fingerprints them one batch per call, then compares both
 * sides into CheckFindings. The journal replayed through state_.apply gives the bytes each file
 * should have; the comparison sorts the files into changed, missing, moved, unknown and
 * unreadable. check_report turns the findings into the German text report.
 */
#include "archive/archive_check.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "archive/journal_format.h"
#include "archive/printout_folder.h"
#include "platform/file_io.h"
#include "platform/parallel.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Dots go in every three digits from the right: for 1234567 a dot goes in at 4 ("1234.567"), then
// at 1 ("1.234.567"); numbers of three digits or fewer stay as they are.
std::string thousands(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ".");
    return digits;
}

std::string entry_no(unsigned long long n) {
    return "Eintrag Nr. " + std::to_string(n);
}

}  // namespace

// A cancelled check is never all well, even with nothing found so far.
bool CheckFindings::all_well() const {
    return journal_found && journal_readable && header_ok && damaged_lines.empty() &&
           !last_line_open && chain_breaks.empty() && changed.empty() && missing.empty() &&
           unknown.empty() && moved.empty() && unreadable.empty() && !cancelled;
}

ArchiveCheck::ArchiveCheck(const Fingerprints& fingerprints, fs::path folder)
    : fingerprints_(fingerprints), folder_(std::move(folder)) {}

// Each call does one phase and returns whether another call is needed; the files phase repeats,
// one batch a call, until every name is read, and only the compare phase returns false.
bool ArchiveCheck::step() {
    // A cancellation seen between calls skips the phases still to come, compare included, so the
    // findings hold only what was read by then.
    if (findings_.cancelled)
        phase_ = Phase::done;
    switch (phase_) {
        case Phase::journal:
            read_journal();
            phase_ = Phase::listing;
            return true;
        case Phase::listing:
            names_ = printout_file_names(folder_);
            shas_.assign(names_.size(), {});
            phase_ = Phase::files;
            return true;
        case Phase::files:
            read_files();
            if (next_ >= names_.size())
                phase_ = Phase::compare;
            return true;
        case Phase::compare:
            compare();
            phase_ = Phase::done;
            return false;
        case Phase::done:
            break;
    }
    return false;
}

void ArchiveCheck::read_journal() {
    const fs::path path = folder_ / kJournalName;
    std::error_code ec;
    // An error from exists() counts as no journal.
    findings_.journal_found = fs::exists(path, ec);
    if (!findings_.journal_found)
        return;
    const auto bytes = read_whole_file(path);
    if (!bytes) {
        findings_.journal_readable = false;
        return;
    }
    const std::vector<JournalLine> lines = journal_lines(*bytes);
    // The first line must equal the header exactly; an empty journal fails this too.
    if (lines.empty() || lines.front().text != journal_header())
        findings_.header_ok = false;
    // Each line read and fingerprinted on every core; the chain is then
    // followed in order.
    std::vector<std::optional<JournalEntry>> entries(lines.size());
    std::vector<std::string> line_shas(lines.size());
    for_each_index_in_parallel(lines.size(), [&](std::size_t i) {
        if (i > 0)
            entries[i] = parse_entry(lines[i].text);
        if (i + 1 < lines.size())
            line_shas[i] = fingerprints_.sha256_hex(lines[i].text);
    });
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const JournalLine& line = lines[i];
        // Any incomplete line sets last_line_open, not only the final one.
        if (!line.complete)
            findings_.last_line_open = true;
        if (!entries[i]) {
            // A crash's half line has no entry to check: it is reported as
            // such, and the entry after it chains to it as it stands.
            if (line.complete)
                findings_.damaged_lines.push_back(line.line_no);
            continue;
        }
        const JournalEntry& e = *entries[i];
        // Each entry names the fingerprint of the line before it: the header for the first entry,
        // a damaged line as it stands. So changing, removing or inserting a line breaks the chain
        // at the entry after it.
        if (e.previous_sha != line_shas[i - 1])
            findings_.chain_breaks.push_back({e.number, line.line_no});
        // Only parsed entries are replayed into state_, in journal order, and counted.
        state_.apply(e);
        ++findings_.entries;
    }
}

// The files of a step are read and fingerprinted on every core: reading a
// file and waiting for the disk is most of the check.
void ArchiveCheck::read_files() {
    const std::size_t begin = next_;
    const std::size_t end = std::min(names_.size(), next_ + files_per_step);
    for_each_index_in_parallel(end - begin, [&](std::size_t i) {
        const std::size_t at = begin + i;
        // A file that cannot be read keeps an empty fingerprint, which compare reports as
        // unreadable.
        if (const auto bytes = read_whole_file(folder_ / path_from_utf8(names_[at])))
            shas_[at] = fingerprints_.sha256_hex(*bytes);
    });
    next_ = end;
    // files_checked counts the names handed out so far, read or not.
    findings_.files_checked = next_;
}

void ArchiveCheck::compare() {
    std::unordered_set<std::string> on_disk;
    std::vector<std::size_t> unknown;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // Names are matched in the journal's form, from journal_text; unreadable files go into
        // on_disk too, so they are not also reported as missing.
        const std::string key = journal_text(names_[i]);
        on_disk.insert(key);
        if (shas_[i].empty()) {
            findings_.unreadable.push_back(names_[i]);
            continue;
        }
        const auto it = state_.files.find(key);
        if (it == state_.files.end())
            unknown.push_back(i);
        else if (it->second.file_sha != shas_[i])
            findings_.changed.push_back({names_[i], it->second.entry});
    }
    // A missing file whose bytes lie under an unknown name was renamed outside VELKO.
    std::unordered_multimap<std::string, std::size_t> unknown_by_sha;
    for (std::size_t i : unknown) unknown_by_sha.emplace(shas_[i], i);
    std::map<std::string, JournalFile> gone;  // in name order for the report
    for (const auto& [name, file] : state_.files)
        if (!on_disk.count(name))
            gone.emplace(name, file);
    // matched keeps one unknown file from explaining two missing ones: if two journal files with
    // the same bytes vanish and one unknown file holds them, the first in name order counts as
    // moved and the second as missing.
    std::unordered_set<std::size_t> matched;
    for (const auto& [name, file] : gone) {
        auto range = unknown_by_sha.equal_range(file.file_sha);
        auto hit = std::find_if(range.first, range.second,
                                [&](const auto& kv) { return !matched.count(kv.second); });
        if (hit != range.second) {
            matched.insert(hit->second);
            findings_.moved.push_back({{name, file.entry}, names_[hit->second]});
        } else {
            findings_.missing.push_back({name, file.entry});
        }
    }
    for (std::size_t i : unknown)
        if (!matched.count(i))
            findings_.unknown.push_back(names_[i]);
}

std::string check_report(const CheckFindings& f, const std::string& folder,
                         const std::string& when) {
    std::string r;
    r += "VELKO \xE2\x80\x93 Pr\xC3\xBC"
         "fung des Archivs\n";
    r += "Ordner: " + folder + "\n";
    r += "Gepr\xC3\xBC"
         "ft: " +
         when + "\n";
    // Without a journal, or when it cannot be read, the report stops after its result and lists
    // nothing.
    if (!f.journal_found) {
        r += "\nERGEBNIS: Dieser Ordner hat kein Journal (" + std::string(kJournalName) +
             "). Ohne Journal l\xC3\xA4sst sich nicht pr\xC3\xBC"
             "fen, ob die Ausdrucke noch so "
             "sind, wie VELKO sie gespeichert hat. VELKO legt das Journal beim n\xC3\xA4"
             "chsten "
             "Start in diesem Ordner an und \xC3\xBC"
             "bernimmt die Dateien, die dann da sind.\n";
        return r;
    }
    if (!f.journal_readable) {
        r += "\nERGEBNIS: Das Journal (" + std::string(kJournalName) +
             ") kann nicht gelesen werden.\n";
        return r;
    }
    r += "Journal: " + std::string(kJournalName) + ", " + thousands(f.entries) +
         " Eintr\xC3\xA4ge; " + thousands(f.files_checked) + " Ausdruckdateien gelesen\n\n";
    // The count adds one each for an open last line and a changed header to the listed items: two
    // changed files plus an open last line make 3.
    const std::size_t findings = f.changed.size() + f.missing.size() + f.unknown.size() +
                                 f.moved.size() + f.unreadable.size() + f.chain_breaks.size() +
                                 f.damaged_lines.size() + (f.last_line_open ? 1 : 0) +
                                 (f.header_ok ? 0 : 1);
    // A cancellation takes the place of the count, whatever was found before it.
    if (f.cancelled)
        r += "ERGEBNIS: Die Pr\xC3\xBC"
             "fung wurde abgebrochen; sie zeigt nur, was bis dahin "
             "gelesen war.\n";
    else if (f.all_well())
        r += "ERGEBNIS: In Ordnung. Jede Ausdruckdatei ist Byte f\xC3\xBCr Byte so, wie das "
             "Journal sie verzeichnet, keine fehlt, keine ist unbekannt, und die Kette der "
             "Eintr\xC3\xA4ge ist l\xC3\xBC"
             "ckenlos.\n";
    else
        r += "ERGEBNIS: " + thousands(findings) +
             (findings == 1 ? " Abweichung" : " Abweichungen") + " gefunden.\n";

    // Each section is written only when it has items, with its count in the heading.
    auto list = [&r](const std::string& title, std::size_t n, const auto& each) {
        if (n == 0)
            return;
        r += "\n" + title + " (" + thousands(n) + "):\n";
        each();
    };
    list("Dateien, deren Inhalt nicht mehr dem Journal entspricht", f.changed.size(), [&] {
        for (const auto& c : f.changed) r += "  " + c.name + " (" + entry_no(c.entry) + ")\n";
    });
    list(
        "Dateien, die das Journal nennt, die aber ohne \xE2\x80\x9EL\xC3\xB6schen\xE2\x80\x9C "
        "fehlen",
        f.missing.size(), [&] {
            for (const auto& m : f.missing) r += "  " + m.name + " (" + entry_no(m.entry) + ")\n";
        });
    list(
        "Dateien, die au\xC3\x9F"
        "erhalb von VELKO umbenannt wurden (Inhalt unver\xC3\xA4ndert)",
        f.moved.size(), [&] {
            for (const auto& m : f.moved)
                r += "  " + m.was.name + " \xE2\x86\x92 " + m.now + " (" + entry_no(m.was.entry) +
                     ")\n";
        });
    list("Dateien im Ordner, die das Journal nicht kennt", f.unknown.size(), [&] {
        for (const auto& u : f.unknown) r += "  " + u + "\n";
    });
    list("Dateien, die nicht gelesen werden konnten", f.unreadable.size(), [&] {
        for (const auto& u : f.unreadable) r += "  " + u + "\n";
    });

    r += "\nKette der Journal-Eintr\xC3\xA4ge: ";
    if (f.chain_breaks.empty()) {
        r += "l\xC3\xBC"
             "ckenlos.\n";
    } else {
        // Only the first break is named with its entry and line; later ones are only counted.
        const auto& b = f.chain_breaks.front();
        r += "unterbrochen ab " + entry_no(b.entry) + " (Zeile " + std::to_string(b.line) +
             "): der Eintrag davor wurde ver\xC3\xA4ndert, entfernt oder eingef\xC3\xBCgt.";
        if (f.chain_breaks.size() > 1)
            r += " Weitere Unterbrechungen: " + std::to_string(f.chain_breaks.size() - 1) + ".";
        r += "\n";
    }
    if (!f.header_ok)
        r += "Die erste Zeile des Journals (die Spalten\xC3\xBC"
             "berschriften) ist ver\xC3\xA4ndert.\n";
    if (!f.damaged_lines.empty()) {
        r += "Besch\xC3\xA4"
             "digte Zeilen des Journals (kein Eintrag, wie VELKO ihn schreibt): ";
        // Damaged line numbers are joined with commas, with none before the first.
        for (std::size_t i = 0; i < f.damaged_lines.size(); ++i)
            r += (i ? ", " : "") + std::to_string(f.damaged_lines[i]);
        r += "\n";
    }
    if (f.last_line_open)
        r += "Die letzte Zeile des Journals ist unvollst\xC3\xA4ndig: VELKO wurde wohl beendet, "
             "w\xC3\xA4hrend es sie schrieb.\n";

    r += "\nWas diese Pr\xC3\xBC"
         "fung zeigt: ob jede Ausdruckdatei noch die Bytes hat, die VELKO "
         "beim Speichern (oder bei der \xC3\x9C"
         "bernahme in das Journal) verzeichnet hat, ob "
         "Dateien fehlen, die nicht mit \xE2\x80\x9EL\xC3\xB6schen\xE2\x80\x9C gel\xC3\xB6scht "
         "wurden, "
         "und ob ein Eintrag des Journals ver\xC3\xA4ndert oder entfernt wurde. Sie zeigt "
         "\xC3\x84nderungen, sie verhindert sie nicht: Wer eine Datei und das Journal ab ihrem "
         "Eintrag gemeinsam neu schreibt, oder den letzten Eintrag entfernt, bleibt unbemerkt.\n";
    return r;
}

}  // namespace velko
