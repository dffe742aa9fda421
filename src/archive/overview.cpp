/*
 * Turns the journal's state, or files it does not know, into read-outs, gives each a time, and
 * groups them into machine rows keyed by number or name. Per row it works out the copies, number
 * gaps, close pairs and incomplete files, then the cells of the chosen year. build does this for
 * everything at once; add, removed and renamed only mark the row they touch, and settle works out
 * the marked rows when rows(), is_copy or halls read them. set_year refills the cells of every row
 * from those marks without sorting again.
 */
#include "archive/overview.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <set>
#include <unordered_set>

#include "archive/archive_record.h"
#include "archive/display_rules.h"
#include "archive/file_names.h"
#include "platform/cp1252.h"
#include "platform/decimal.h"

namespace velko {
namespace {

namespace chrono = std::chrono;

// A field of a time text; -1, which no time accepts, when it is no number.
int number_of(std::string_view s) {
    // -1 fails every range check in valid, so a field that is not a number makes the whole time
    // unknown.
    return decimal_value<int>(s).value_or(-1);
}

// The day is only checked against 31; a day too large for its month is handled in at.
bool valid(int y, int m, int d, int h, int mi) {
    return y >= 1970 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31 && h >= 0 && h < 24 &&
           mi >= 0 && mi < 60;
}

ReadoutTime at(int y, int m, int d, int h, int mi, bool printed) {
    ReadoutTime t;
    if (!valid(y, m, d, h, mi))
        return t;
    t.year = y;
    t.month = m;
    // A day past the month's end counts on into the next month, as the
    // calendar types define it.
    const chrono::sys_days day{chrono::year{y} / chrono::month{static_cast<unsigned>(m)} /
                               chrono::day{static_cast<unsigned>(d)}};
    // Example: 2024-02-30 counts as 1 March 2024, yet t.month stays 2, so the cell is February
    // while time_text shows 01.03.2024. Minutes are days since 1970-01-01 times 1440 plus the time
    // of day: 1970-01-02 10:05 gives 1 * 1440 + 605 = 2045.
    t.minute = day.time_since_epoch().count() * 1440LL + h * 60 + mi;
    t.printed = printed;
    return t;
}

// "yyyymmdd_hhmm" as identification gives the printed time.
ReadoutTime printed_time(std::string_view s) {
    // "20061205_1430": the year is at 0–3, the month at 4–5, the day at 6–7, the hour at 9–10 and
    // the minute at 11–12.
    if (s.size() != 13 || s[8] != '_')
        return {};
    return at(number_of(s.substr(0, 4)), number_of(s.substr(4, 2)), number_of(s.substr(6, 2)),
              number_of(s.substr(9, 2)), number_of(s.substr(11, 2)), true);
}

// "2026-12-13T14:30:05+01:00" as the journal gives the time of storing.
ReadoutTime stored_time(std::string_view s) {
    // Only the first 16 characters are read. The seconds and the UTC offset are dropped, so the
    // clock time is taken as it is written.
    if (s.size() < 16 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':')
        return {};
    return at(number_of(s.substr(0, 4)), number_of(s.substr(5, 2)), number_of(s.substr(8, 2)),
              number_of(s.substr(11, 2)), number_of(s.substr(14, 2)), false);
}

std::string two(int n) {
    // Two digits for 0 to 99: 7 gives "07".
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// A printout number as a number: its digits, at most 15 of them.
long long printout_number(const std::string& s) {
    // Fifteen digits stay well below the range of long long. A longer text, or one decimal_value
    // does not accept, gives -1, which work_out leaves out of the gaps.
    return s.size() > 15 ? -1 : decimal_value<long long>(s).value_or(-1);
}

Readout from_file(const std::string& name, const JournalFile& f, bool deleted) {
    Readout r;
    r.file = name;
    r.machine_no = f.machine_no;
    r.hall_no = f.hall_no;
    r.machine_name = f.machine_name;
    r.printout_no = f.printout_no;
    r.printout_time = f.printout_time;
    r.stored = f.stored;
    r.source = f.source;
    r.text_sha = f.text_sha;
    r.deleted = deleted;
    return r;
}

}  // namespace

std::vector<Readout> readouts_of(const ArchiveState& state) {
    std::vector<Readout> out;
    out.reserve(state.files.size() + state.removed.size());
    // Files come first, then the deleted ones, and the overview's read-out indexes follow this
    // order.
    for (const auto& [name, f] : state.files) out.push_back(from_file(name, f, false));
    for (const auto& [name, f] : state.removed) out.push_back(from_file(name, f, true));
    return out;
}

Readout readout_of_file(const std::string& name, const std::string& file_bytes,
                        const std::vector<std::string>& search_terms) {
    Readout r;
    r.file = name;
    r.known = false;
    // A reconstruction file keeps only its name. With no machine it lands in the "-" row, and with
    // no time it sorts last.
    if (is_reconstruction_file(name))
        return r;
    const std::string text = ArchiveRecord::text_of_file(file_bytes);
    // The identification is in Windows-1252, so each field is converted, since the overview's
    // texts are UTF-8.
    const Identification id = identify(cut_header(text), search_terms);
    r.machine_no = cp1252_to_utf8(id.machine_no);
    r.hall_no = cp1252_to_utf8(id.hall_no);
    r.machine_name = cp1252_to_utf8(id.machine_name);
    r.printout_no = cp1252_to_utf8(id.printout_no);
    r.printout_time = cp1252_to_utf8(id.printout_time);
    return r;
}

ReadoutTime time_of(const Readout& r) {
    const ReadoutTime printed = printed_time(r.printout_time);
    // Year 0 means the printed time was missing or invalid, and only then is the journal's time of
    // storing used.
    return printed.year != 0 ? printed : stored_time(r.stored);
}

std::string time_text(const ReadoutTime& t) {
    if (t.minute < 0)
        return {};
    // Back from the minute: the day, then the calendar date of it.
    const chrono::year_month_day date{chrono::sys_days{chrono::days{t.minute / 1440}}};
    // Example: minute 2045 is day 1, that is 02.01.1970, and 2045 % 1440 = 605 gives 10:05.
    const int hour = static_cast<int>(t.minute % 1440 / 60),
              minute = static_cast<int>(t.minute % 60);
    return two(static_cast<int>(static_cast<unsigned>(date.day()))) + "." +
           two(static_cast<int>(static_cast<unsigned>(date.month()))) + "." +
           std::to_string(static_cast<int>(date.year())) + " " + two(hour) + ":" + two(minute);
}

bool Overview::is_incomplete(std::size_t readout) const {
    // File names are kept in UTF-8, while the incomplete mark is checked on the Windows-1252 name.
    return is_marked_incomplete(utf8_to_cp1252(readouts_[readout].file));
}

std::size_t Overview::row_for(const Readout& r) {
    MachineRow row;
    if (!r.machine_no.empty()) {
        row.kind = MachineRow::Kind::number;
        // The prefixes keep number and name keys apart: machine number "7" and machine name "7"
        // give "#7" and "@7". A number wins over a name.
        row.key = "#" + r.machine_no;
    } else if (!r.machine_name.empty()) {
        row.kind = MachineRow::Kind::name;
        row.key = "@" + r.machine_name;
    } else {
        row.key = "-";
    }
    // emplace only inserts a key it has not seen, giving it the index the new row gets by the push
    // below.
    const auto [it, fresh] = rows_by_key_.emplace(row.key, rows_.size());
    if (fresh)
        rows_.push_back(std::move(row));
    return it->second;
}

void Overview::add_index(std::size_t i) {
    // The per-read-out vectors all grow together, so index i is valid in each. A second read-out
    // with the same file name takes over that name in readout_by_file_.
    times_.push_back(time_of(readouts_[i]));
    copy_.push_back(0);
    marks_.push_back(0);
    readout_by_file_[readouts_[i].file] = i;
    rows_[row_for(readouts_[i])].readouts.push_back(i);
}

void Overview::build(std::vector<Readout> readouts) {
    readouts_ = std::move(readouts);
    times_.clear();
    copy_.clear();
    marks_.clear();
    rows_.clear();
    rows_by_key_.clear();
    readout_by_file_.clear();
    times_.reserve(readouts_.size());
    copy_.reserve(readouts_.size());
    // Pending marks are dropped because every row is worked out just below.
    stale_.clear();
    for (std::size_t i = 0; i < readouts_.size(); ++i) add_index(i);
    // work_out refers to read-out indexes, not row indexes, so sorting the rows afterwards is
    // harmless; rows_by_key_ is rebuilt at the end for that reason.
    for (MachineRow& row : rows_) work_out(row);
    row_stale_.assign(rows_.size(), 0);
    // Machines by number, then by name, the rest last; the window sorts as the user asks.
    std::sort(rows_.begin(), rows_.end(), [](const MachineRow& a, const MachineRow& b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        const std::string& x = a.kind == MachineRow::Kind::name ? a.machine_name : a.machine_no;
        const std::string& y = b.kind == MachineRow::Kind::name ? b.machine_name : b.machine_no;
        // Numbers of different lengths sort by length, so "9" comes before "10"; equal lengths,
        // and all names, compare as text.
        return x.size() != y.size() && a.kind == MachineRow::Kind::number ? x.size() < y.size()
                                                                          : x < y;
    });
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_by_key_[rows_[i].key] = i;
}

void Overview::add(Readout r) {
    // A file seen again (identified from itself first, recorded now) is
    // replaced, not counted twice.
    if (const auto it = readout_by_file_.find(r.file); it != readout_by_file_.end()) {
        const std::size_t i = it->second;
        // The old row is found from the old values before they are replaced. Both rows are marked,
        // and a row that stays the same is still queued only once.
        const std::size_t old = row_for(readouts_[i]);
        std::erase(rows_[old].readouts, i);
        readouts_[i] = std::move(r);
        // times_ changes at once because years() reads it unsettled, while copy_ and marks_ wait
        // for settle.
        times_[i] = time_of(readouts_[i]);
        mark(old);
        const std::size_t now = row_for(readouts_[i]);
        rows_[now].readouts.push_back(i);
        mark(now);
        return;
    }
    readouts_.push_back(std::move(r));
    const std::size_t i = readouts_.size() - 1;
    add_index(i);
    mark(row_for(readouts_[i]));
}

void Overview::mark(std::size_t row) {
    // row_for may have added rows since row_stale_ was last sized. The flag keeps each row in
    // stale_ only once.
    row_stale_.resize(rows_.size(), 0);
    if (!row_stale_[row]) {
        row_stale_[row] = 1;
        stale_.push_back(row);
    }
}

void Overview::settle() const {
    // The method is const but rewrites the mutable rows_, copy_ and marks_. work_out also refills
    // each row's cells for the current year.
    for (std::size_t row : stale_) {
        work_out(rows_[row]);
        row_stale_[row] = 0;
    }
    stale_.clear();
}

void Overview::removed(const std::string& file) {
    const auto it = readout_by_file_.find(file);
    if (it == readout_by_file_.end())
        return;
    // The read-out stays in the overview, only flagged deleted: it still counts in the gaps but
    // leaves the counted months and the close pairs.
    readouts_[it->second].deleted = true;
    mark(row_for(readouts_[it->second]));
}

void Overview::renamed(const std::string& from, const std::string& to) {
    const auto it = readout_by_file_.find(from);
    if (it == readout_by_file_.end())
        return;
    const std::size_t i = it->second;
    // The old name is erased before the new one is set, so renaming to the same name keeps its
    // entry. The row is marked because the incomplete mark is read from the file name.
    readout_by_file_.erase(it);
    readouts_[i].file = to;
    readout_by_file_[to] = i;
    mark(row_for(readouts_[i]));
}

void Overview::set_year(int year) {
    // year_ is set first so that the rows settle fills use the new year; the loop then refills
    // every row.
    year_ = year;
    settle();
    for (MachineRow& row : rows_) fill_year(row);
}

// The row from all its read-outs: time order, which are copies, the label,
// the cells of the year, the gaps and the read-outs close together.
void Overview::work_out(MachineRow& row) const {
    std::sort(row.readouts.begin(), row.readouts.end(), [&](std::size_t a, std::size_t b) {
        // Read-outs without a time (-1) sort last; equal times are ordered by file name, so the
        // order does not depend on input order.
        const long long ta = times_[a].minute < 0 ? LLONG_MAX : times_[a].minute;
        const long long tb = times_[b].minute < 0 ? LLONG_MAX : times_[b].minute;
        return ta != tb ? ta < tb : readouts_[a].file < readouts_[b].file;
    });
    std::unordered_set<std::string> texts;
    for (std::size_t i : row.readouts) {
        const Readout& r = readouts_[i];
        // In time order, the first read-out with a given text hash counts and each later one is a
        // copy. Deleted read-outs and empty hashes are never copies and never add to the set.
        copy_[i] = !r.deleted && !r.text_sha.empty() && !texts.insert(r.text_sha).second;
        // Later read-outs overwrite these fields, so the row keeps the latest value that is not
        // empty.
        if (!r.hall_no.empty())
            row.hall_no = r.hall_no;
        if (!r.machine_name.empty())
            row.machine_name = r.machine_name;
        if (!r.machine_no.empty())
            row.machine_no = r.machine_no;
    }
    row.first_month = row.last_month = -1;
    for (std::size_t i : row.readouts) {
        if (readouts_[i].deleted || copy_[i] || times_[i].year == 0)
            continue;
        // March 2024 gives 2024 * 12 + 2 = 24290; month_missing uses the same numbering.
        const int at = times_[i].year * 12 + times_[i].month - 1;
        row.first_month = row.first_month < 0 ? at : std::min(row.first_month, at);
        row.last_month = std::max(row.last_month, at);
    }
    // Gaps: the numbers of every read-out, deleted ones too (they were there).
    // The read-out after a gap is marked.
    std::vector<std::pair<long long, std::size_t>> numbers;
    for (std::size_t i : row.readouts) {
        // Each read-out's marks start from scratch here, before the gap and close marks are added.
        marks_[i] = is_incomplete(i) ? kIncomplete : 0;
        if (!copy_[i])
            if (const long long n = printout_number(readouts_[i].printout_no); n >= 0)
                numbers.emplace_back(n, i);
    }
    std::sort(numbers.begin(), numbers.end());
    row.missing.clear();
    row.missing_total = 0;
    for (std::size_t k = 1; k < numbers.size(); ++k) {
        // Example: the numbers 10, 11 and 14 skip d = 1, then d = 3 adds 2 to missing_total, lists
        // 12 and 13, and marks the read-out numbered 14. A repeated number gives d = 0 and is
        // skipped.
        const long long d = numbers[k].first - numbers[k - 1].first;
        if (d <= 1 || d > kLargestGap)
            continue;
        row.missing_total += d - 1;
        // The list stops at kListedNumbers over all gaps of the row, while missing_total counts
        // every gap.
        for (long long n = numbers[k - 1].first + 1;
             n < numbers[k].first && row.missing.size() < kListedNumbers; ++n)
            row.missing.push_back(n);
        marks_[numbers[k].second] |= kAfterGap;
    }

    // Two read-outs (not copies) less than an hour apart: both are marked.
    row.close_total = 0;
    std::size_t last = SIZE_MAX;
    for (std::size_t i : row.readouts) {
        if (readouts_[i].deleted || copy_[i] || times_[i].minute < 0)
            continue;
        // Each read-out is compared only with the previous one counted; in time order the
        // difference is never negative. Times 10:00, 10:30 and 11:20 give two pairs, close_total
        // 2, and all three are marked.
        if (last != SIZE_MAX && times_[i].minute - times_[last].minute < kCloseMinutes) {
            ++row.close_total;
            marks_[last] |= kClose;
            marks_[i] |= kClose;
        }
        last = i;
    }
    fill_year(row);
}

// The cells of the shown year, from what work_out marked: a year of another
// choice costs one pass over the read-outs, no sorting.
void Overview::fill_year(MachineRow& row) const {
    // Every read-out of year_ goes to its month and counts as exactly one of deleted, copy or
    // counted. The letter counts add to these on their own.
    for (auto& c : row.cells) c.clear();
    row.counted = row.deleted = row.copies = row.incomplete = row.close = row.gap = {};
    row.year_total = 0;
    for (std::size_t i : row.readouts) {
        if (times_[i].year != year_ || times_[i].month < 1)
            continue;
        const auto m = static_cast<std::size_t>(times_[i].month - 1);
        row.cells[m].push_back(i);
        if (readouts_[i].deleted) {
            ++row.deleted[m];
        } else if (copy_[i]) {
            ++row.copies[m];
        } else {
            ++row.counted[m];
            ++row.year_total;
        }
        if (marks_[i] & kIncomplete)
            ++row.incomplete[m];
        if (marks_[i] & kAfterGap)
            ++row.gap[m];
        if (marks_[i] & kClose)
            ++row.close[m];
    }
}

std::vector<int> Overview::years() const {
    std::set<int> ys;
    // times_ stays current through add, so no settle is needed here.
    for (const ReadoutTime& t : times_)
        if (t.year != 0)
            ys.insert(t.year);
    return {ys.begin(), ys.end()};
}

std::vector<std::string> Overview::halls() const {
    // Settling is needed because hall_no is only set by work_out.
    settle();
    std::set<std::string> hs;
    for (const MachineRow& r : rows_)
        if (!r.hall_no.empty())
            hs.insert(r.hall_no);
    return {hs.begin(), hs.end()};
}

bool month_missing(const MachineRow& row, int year, int month_index) {
    const int at = year * 12 + month_index;
    // Example: a first month of November 2023 and a last of February 2024 make January 2024
    // missing when it counted 0. Deleted read-outs and copies do not fill a month.
    return row.first_month >= 0 && row.first_month <= at && at <= row.last_month &&
           row.counted[static_cast<std::size_t>(month_index)] == 0;
}

std::string cell_text(const MachineRow& row, int year, int month_index) {
    const auto m = static_cast<std::size_t>(month_index);
    // Counted 2, with a gap and a copy, gives "2 LK"; counted 0 with a deleted read-out gives "G".
    std::string text = row.counted[m] > 0 ? std::to_string(row.counted[m]) : std::string();
    std::string flags;
    if (row.gap[m])
        flags += 'L';
    if (row.close[m])
        flags += 'Z';
    if (row.incomplete[m])
        flags += 'U';
    if (row.deleted[m])
        flags += 'G';
    if (row.copies[m])
        flags += 'K';
    if (!flags.empty())
        text += (text.empty() ? "" : " ") + flags;
    // The dash is only shown when the cell has neither a count nor a letter.
    if (text.empty() && month_missing(row, year, month_index))
        return "\xE2\x80\x93";
    return text;
}

std::string row_label(const MachineRow& row) {
    switch (row.kind) {
        case MachineRow::Kind::number: {
            std::string label = row.machine_no;
            if (!row.hall_no.empty())
                label += " (Halle " + row.hall_no + ")";
            if (!row.machine_name.empty())
                label += " " + row.machine_name;
            return label;
        }
        case MachineRow::Kind::name:
            return row.machine_name + " (ohne Ger\xC3\xA4tenummer)";
        // An unknown row falls through the switch to the label below.
        case MachineRow::Kind::unknown:
            break;
    }
    return "ohne Ger\xC3\xA4tenummer";
}

}  // namespace velko
