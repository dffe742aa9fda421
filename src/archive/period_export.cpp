/*
 * Exports the printouts of one period into a folder and lays out the overview of that period as
 * fixed-width text lines. parse_period and period_words turn a period into text and back, and
 * export_selection chooses readouts by machine and period. prepare_export_folder,
 * write_export_files and write_export_manifest follow each other. The manifest lists what
 * write_export_files reported as written, and the next prepare_export_folder reads that list back
 * to decide which existing files it may delete. Text files are written with a UTF-8 byte order
 * mark and CRLF line ends.
 */
#include "archive/period_export.h"

#include <algorithm>
#include <system_error>

#include "archive/archive_record.h"
#include "archive/display_rules.h"
#include "archive/journal_format.h"
#include "platform/cp1252.h"
#include "platform/decimal.h"
#include "platform/file_io.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kCrLf = "\r\n";
// Written by write_export_manifest and searched for by earlier_export, so both must use the same
// text.
constexpr std::string_view kFilesHeading = "Dateien dieses Exports:";

const char* const kMonthWords[12] = {"Januar",    "Februar", "M\xC3\xA4rz", "April",
                                     "Mai",       "Juni",    "Juli",        "August",
                                     "September", "Oktober", "November",    "Dezember"};
const char* const kMonthShort[12] = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                                     "Jul", "Aug", "Sep",        "Okt", "Nov", "Dez"};

// Characters, not bytes, of a UTF-8 text: for the table's columns.
std::size_t width(std::string_view s) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "Gerät" is
    // 6 bytes but 5 characters.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string cut(const std::string& s, std::size_t w) {
    std::string out;
    std::size_t n = 0;
    // Stops at the lead byte of character w + 1, so the continuation bytes of the last kept
    // character stay and no character is split.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((s[i] & 0xC0) != 0x80 && ++n > w)
            break;
        out += s[i];
    }
    return out;
}

std::string left(const std::string& s, std::size_t w) {
    std::string c = cut(s, w);
    // cut guarantees width(c) <= w, so the subtraction cannot wrap.
    return c + std::string(w - width(c), ' ');
}

std::string right(const std::string& s, std::size_t w) {
    std::string c = cut(s, w);
    return std::string(w - width(c), ' ') + c;
}

// "/"-separated on both systems, as the manifest names its files.
std::string generic(const fs::path& p) {
    const std::u8string u = p.generic_u8string();
    // generic_u8string gives '/' separators; its char8_t bytes are copied unchanged into a
    // std::string.
    return std::string(reinterpret_cast<const char*>(u.data()), u.size());
}

// The files an earlier export wrote, from its manifest.
std::vector<std::string> earlier_export(const fs::path& target) {
    // With no manifest, the result is empty. Every line after the heading that starts with two
    // spaces and has more after them is taken as a relative file name; other lines do not end the
    // listing.
    std::vector<std::string> files;
    const auto text = read_whole_file(target / path_from_utf8(kExportManifest));
    if (!text)
        return files;
    bool listing = false;
    for (const JournalLine& line : journal_lines(*text)) {
        if (line.text == kFilesHeading) {
            listing = true;
        } else if (listing && line.text.starts_with("  ") && line.text.size() > 2) {
            files.emplace_back(line.text.substr(2));
        }
    }
    return files;
}

}  // namespace

std::optional<ExportPeriod> parse_period(std::string_view text) {
    ExportPeriod p;
    p.text = std::string(text);
    // Text shorter than four characters, or with a first four characters that are not a number,
    // gives year 0, which the check below rejects.
    p.year = text.size() < 4 ? 0 : decimal_value<int>(text.substr(0, 4)).value_or(0);
    if (p.year < 1970)
        return std::nullopt;
    // Accepted forms are four year digits alone, year-MM with a month from 1 to 12, and year-Qn or
    // year-qn with n from 1 to 4.
    if (text.size() == 4)
        return p;
    if (text.size() == 7 && text[4] == '-' && all_digits(text.substr(5, 2))) {
        const int m = *decimal_value<int>(text.substr(5, 2));
        if (m < 1 || m > 12)
            return std::nullopt;
        p.first_month = p.last_month = m;
        return p;
    }
    if (text.size() == 7 && text[4] == '-' && (text[5] == 'Q' || text[5] == 'q') &&
        text[6] >= '1' && text[6] <= '4') {
        const int q = text[6] - '0';
        // Quarter q covers months 3q-2 to 3q, so Q3 gives months 7 to 9.
        p.first_month = 3 * q - 2;
        p.last_month = 3 * q;
        return p;
    }
    return std::nullopt;
}

std::string period_words(const ExportPeriod& p) {
    // Any range that is neither the whole year nor a single month is worded as a quarter:
    // (first_month + 2) / 3, so months 7 to 9 give "3. Quartal".
    if (p.first_month == 1 && p.last_month == 12)
        return std::to_string(p.year);
    if (p.first_month == p.last_month)
        return std::string(kMonthWords[p.first_month - 1]) + " " + std::to_string(p.year);
    return std::to_string((p.first_month + 2) / 3) + ". Quartal " + std::to_string(p.year);
}

bool in_period(const ReadoutTime& t, const ExportPeriod& p) {
    return t.year == p.year && t.month >= p.first_month && t.month <= p.last_month;
}

std::vector<std::size_t> export_selection(const Overview& o, const ExportPeriod& p,
                                          const std::set<std::string>& machines) {
    // Results follow the row order and then each row's readouts order. An empty machine set takes
    // every row, and deleted readouts are skipped.
    std::vector<std::size_t> out;
    for (const MachineRow& row : o.rows()) {
        if (!machines.empty() && !machines.count(row.key))
            continue;
        for (std::size_t i : row.readouts)
            if (!o.readouts()[i].deleted && in_period(o.time(i), p))
                out.push_back(i);
    }
    return out;
}

std::string export_csv(const Overview& o, const std::vector<std::size_t>& selection,
                       const std::vector<std::string>& file_shas) {
    // file_shas is matched to selection by position; a missing entry leaves an empty SHA-256
    // field.
    std::string out(kBom);
    out +=
        "Ger\xC3\xA4te-Nr.;Halle-Nr.;Ger\xC3\xA4tename;Ausdruck-Nr.;Datum Uhrzeit;Datei;"
        "Gespeichert am;Quelle;SHA-256";
    out += kCrLf;
    for (std::size_t k = 0; k < selection.size(); ++k) {
        const Readout& r = o.readouts()[selection[k]];
        // A Readout with only stored copied, so time_of works from the storage time alone for the
        // "Gespeichert am" column.
        Readout stored_only;
        stored_only.stored = r.stored;
        const std::string fields[] = {r.machine_no,
                                      r.hall_no,
                                      r.machine_name,
                                      r.printout_no,
                                      time_text(o.time(selection[k])),
                                      r.file,
                                      time_text(time_of(stored_only)),
                                      r.source,
                                      k < file_shas.size() ? file_shas[k] : std::string()};
        for (std::size_t f = 0; f < std::size(fields); ++f) {
            if (f > 0)
                out += ';';
            out += csv_field(fields[f]);
        }
        out += kCrLf;
    }
    return out;
}

ExportResult prepare_export_folder(const fs::path& target) {
    ExportResult r;
    std::error_code ec;
    // A folder that does not exist yet is created and accepted without any further check.
    if (!fs::exists(target, ec)) {
        fs::create_directories(target, ec);
        if (ec) {
            r.error = "Der Ordner \xE2\x80\x9E" + utf8_from_path(target) +
                      "\xE2\x80\x9C kann nicht angelegt werden: " + ec.message();
            return r;
        }
        r.ok = true;
        return r;
    }
    if (!fs::is_directory(target, ec)) {
        r.error = "\xE2\x80\x9E" + utf8_from_path(target) + "\xE2\x80\x9C ist kein Ordner.";
        return r;
    }
    // Only the manifest and the files it lists may be present; directories themselves are skipped.
    const std::vector<std::string> earlier = earlier_export(target);
    const std::set<std::string> allowed(earlier.begin(), earlier.end());
    // The walk stops at the first iteration error, and that error is reported below.
    for (fs::recursive_directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string rel = generic(fs::relative(it->path(), target));
        if (it->is_directory() || rel == kExportManifest || allowed.count(rel))
            continue;
        r.error = "Der Ordner \xE2\x80\x9E" + utf8_from_path(target) +
                  "\xE2\x80\x9C enth\xC3\xA4lt Dateien, die nicht von einem Export von VELKO "
                  "stammen (zum Beispiel \xE2\x80\x9E" +
                  rel +
                  "\xE2\x80\x9C). VELKO schreibt einen Export nur in einen leeren Ordner "
                  "oder \xC3\xBC"
                  "ber einen fr\xC3\xBCheren Export.";
        return r;
    }
    if (ec) {
        r.error = "Der Ordner \xE2\x80\x9E" + utf8_from_path(target) +
                  "\xE2\x80\x9C kann nicht gelesen werden: " + ec.message();
        return r;
    }
    // The earlier export goes, the manifest last: a removal cut short still
    // leaves a folder the next export may take.
    for (const std::string& rel : earlier) fs::remove(target / path_from_utf8(rel), ec);
    for (std::string_view sub : {kExportOriginals, kExportReadable})
        fs::remove(target / path_from_utf8(sub), ec);  // only when empty
    fs::remove(target / path_from_utf8(kExportManifest), ec);
    r.ok = true;
    return r;
}

ExportResult write_export_files(FileWriter& files, const Fingerprints& fingerprints,
                                const fs::path& archive, const fs::path& target, const Overview& o,
                                const std::vector<std::size_t>& selection) {
    ExportResult r;
    std::error_code ec;
    // Both subfolders are created first, because each readout is written into both.
    for (std::string_view sub : {kExportOriginals, kExportReadable})
        fs::create_directories(target / path_from_utf8(sub), ec);
    std::vector<std::size_t> taken;
    std::vector<std::string> shas;
    std::vector<std::string> failed;
    // Each readout is read from the archive, copied unchanged, and written again as readable text.
    // It counts as taken only if both writes succeed, so taken and shas stay aligned by position
    // for export_csv.
    for (std::size_t i : selection) {
        const std::string& name = o.readouts()[i].file;
        const auto bytes = read_whole_file(archive / path_from_utf8(name));
        if (!bytes) {
            failed.push_back(name + ": nicht lesbar");
            continue;
        }
        const std::string original = std::string(kExportOriginals) + "/" + name;
        const WriteResult w1 = files.replace(target / path_from_utf8(original), *bytes);
        const std::string text = ArchiveRecord::text_of_file(*bytes);
        // Reconstruction files and printouts are turned into display lines by different functions;
        // printouts lose their header first.
        const std::vector<std::string> lines = is_reconstruction_file(name)
                                                   ? reconstruction_display(text)
                                                   : printout_display(cut_header(text));
        std::string readable(kBom);
        for (const std::string& line : lines) {
            // Each display line is converted from CP1252 to UTF-8 and ended with CRLF, after the
            // byte order mark.
            readable += cp1252_to_utf8(line);
            readable += kCrLf;
        }
        const std::string readable_name = std::string(kExportReadable) + "/" + name;
        const WriteResult w2 = files.replace(target / path_from_utf8(readable_name), readable);
        if (!w1.ok || !w2.ok) {
            failed.push_back(name + ": " + (w1.ok ? w2.error : w1.error));
            continue;
        }
        r.written.push_back(original);
        r.written.push_back(readable_name);
        taken.push_back(i);
        shas.push_back(fingerprints.sha256_hex(*bytes));
    }
    // The CSV is written even when some readouts failed, listing only those that were taken.
    const WriteResult csv =
        files.replace(target / path_from_utf8(kExportCsv), export_csv(o, taken, shas));
    if (csv.ok)
        r.written.emplace_back(kExportCsv);
    else
        failed.push_back(std::string(kExportCsv) + ": " + csv.error);
    r.printouts = taken.size();
    r.ok = failed.empty();
    if (!r.ok) {
        // The error gives the number of failures and the first of them, with a marker added when
        // there were more.
        r.error = std::to_string(failed.size()) + " Datei(en) nicht exportiert: " + failed.front();
        if (failed.size() > 1)
            r.error += " \xE2\x80\xA6";
    }
    return r;
}

ExportResult write_export_manifest(FileWriter& files, const fs::path& target, const ExportPeriod& p,
                                   const std::string& when, std::vector<std::string> written,
                                   std::size_t printouts) {
    // Sorted so the manifest lists its files in a stable order. The manifest does not list itself;
    // prepare_export_folder recognises it by name.
    std::sort(written.begin(), written.end());
    std::string t(kBom);
    auto line = [&t](const std::string& s) {
        t += s;
        t += kCrLf;
    };
    line("VELKO \xE2\x80\x93 Export der Ausdrucke");
    line("Zeitraum: " + period_words(p) + " (" + p.text + ")");
    line("Erstellt: " + when);
    line("Ausdrucke: " + std::to_string(printouts));
    line("");
    line(std::string(kExportCsv) +
         ": eine Zeile je Ausdruck (Tabellenkalkulation; Semikolon, UTF-8).");
    line(std::string(kExportReadable) + "/: jeder Ausdruck als Text, so wie VELKO ihn zeigt.");
    line(std::string(kExportOriginals) +
         "/: die gespeicherten Dateien unver\xC3\xA4ndert; ihr SHA-256 steht in " +
         std::string(kExportCsv) + ".");
    line(std::string(kExportPdf) +
         ": die \xC3\x9C"
         "bersicht des Zeitraums.");
    line("");
    line(std::string(kFilesHeading));
    // Each entry is indented by two spaces, which earlier_export relies on when reading the list
    // back.
    for (const std::string& w : written) line("  " + w);
    ExportResult r;
    const WriteResult w = files.replace(target / path_from_utf8(kExportManifest), t);
    r.ok = w.ok;
    r.error = w.error;
    r.written = std::move(written);
    r.printouts = printouts;
    return r;
}

std::vector<std::string> overview_lines(const Overview& o, const ExportPeriod& p,
                                        const std::set<std::string>& machines,
                                        const std::string& archive_name) {
    // Fixed character widths for the label, each month cell, the sum and the gap count. A quarter
    // line is 34 + 3·6 + 7 + 8 = 67 characters.
    constexpr std::size_t kLabel = 34, kCell = 6, kSum = 7, kGaps = 8;
    std::vector<std::string> lines;
    lines.push_back(
        "VELKO \xE2\x80\x93 \xC3\x9C"
        "bersicht der Auslesungen: " +
        period_words(p));
    lines.push_back("Archiv: " + archive_name);
    lines.push_back("");
    std::string head = left("Ger\xC3\xA4t", kLabel);
    for (int m = p.first_month; m <= p.last_month; ++m) head += right(kMonthShort[m - 1], kCell);
    head += right("Summe", kSum) + right(
                                       "L\xC3\xBC"
                                       "cken",
                                       kGaps);
    lines.push_back(head);
    lines.push_back(std::string(width(head), '-'));
    // Cells and counts come from the Overview's current year, not from p.year.
    for (const MachineRow& row : o.rows()) {
        if (!machines.empty() && !machines.count(row.key))
            continue;
        int sum = 0;
        bool shown = false;
        std::string line = left(row_label(row), kLabel);
        for (int m = p.first_month; m <= p.last_month; ++m) {
            const std::string cell = cell_text(row, o.year(), m - 1);
            shown = shown || !cell.empty();
            sum += row.counted[static_cast<std::size_t>(m - 1)];
            line += right(cell, kCell);
        }
        // Rows with an empty cell in every month of the period are left out.
        if (!shown)
            continue;
        line += right(std::to_string(sum), kSum);
        // The gap count is the row's whole missing_total, not only the gaps within the period.
        line += right(row.missing_total > 0 ? std::to_string(row.missing_total) : "", kGaps);
        lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back(
        "Zahl: Auslesungen im Monat (ein doppelt gespeicherter Ausdruck z\xC3\xA4hlt "
        "einmal); \xE2\x80\x93: kein Ausdruck, obwohl das Ger\xC3\xA4t davor und "
        "danach ausgelesen wurde.");
    lines.push_back(
        "L L\xC3\xBC"
        "cke in den Ausdruck-Nummern, Z zwei Auslesungen weniger als "
        "eine Stunde auseinander, U unvollst\xC3\xA4ndig, G gel\xC3\xB6scht, K Kopie.");
    return lines;
}

}  // namespace velko
