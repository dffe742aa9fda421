#pragma once
// The overview of the archive for the entertainment tax: one row per
// machine, one column per month of a year, each cell the read-outs of that
// machine in that month, and what an audit asks about them: months without
// a read-out, gaps in the printout numbers, read-outs less than an hour
// apart, transfers that broke off, printouts deleted with "Löschen", and
// printouts stored twice. Texts are UTF-8.
#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/archive_state.h"
#include "archive/identify.h"

namespace velko {

// One printout as the overview counts it.
struct Readout {
    std::string file;  // the name in the folder
    std::string machine_no, hall_no, machine_name, printout_no;
    std::string printout_time;  // as identified: "yyyymmdd_hhmm"
    std::string stored;         // the journal's time of storing; empty: not known
    std::string source, text_sha;
    bool deleted = false;  // gone with "Löschen"
    bool known = true;     // false: the journal does not know the file; identified from it
};

// The read-outs the journal's state knows: the files and the deleted ones.
std::vector<Readout> readouts_of(const ArchiveState& state);
// A file the journal does not know, identified from its bytes.
Readout readout_of_file(const std::string& name, const std::string& file_bytes,
                        const std::vector<std::string>& search_terms);

// When a read-out was. A printout belongs to the month of the time printed
// in it; without one, of when it was stored.
struct ReadoutTime {
    int year = 0, month = 0;  // 0: not known
    long long minute = -1;    // minutes since 1970 in local time; -1: not known
    bool printed = false;     // from the printout's own time
};
ReadoutTime time_of(const Readout& r);
// "05.12.2006 14:30"; empty when not known.
std::string time_text(const ReadoutTime& t);

struct MachineRow {
    enum class Kind { number, name, unknown };  // by machine number, by name, neither
    Kind kind = Kind::unknown;
    std::string key;
    // Of the latest read-out that names them.
    std::string machine_no, hall_no, machine_name;
    std::vector<std::size_t> readouts;  // all years, in time order
    // The overview's year, month by month (index 0 is January).
    std::array<std::vector<std::size_t>, 12> cells{};  // every read-out of the month
    std::array<int, 12> counted{};                     // without copies and deleted ones
    std::array<int, 12> deleted{}, copies{}, incomplete{}, close{}, gap{};
    int year_total = 0;  // counted in the year
    // The first and last month with a read-out (year * 12 + month - 1), all
    // years; -1 when none. A month between them without one is a gap.
    int first_month = -1, last_month = -1;
    // Printout numbers missing between two read-outs (all years): listed up
    // to kListedNumbers, all counted.
    std::vector<long long> missing;
    long long missing_total = 0;
    std::size_t close_total = 0;  // pairs less than an hour apart (all years)
};

class Overview {
  public:
    static constexpr std::size_t kListedNumbers = 50;
    // A jump in the printout numbers larger than this is a new count (a
    // machine reset or replaced), not that many missing read-outs.
    static constexpr long long kLargestGap = 1000;
    static constexpr long long kCloseMinutes = 60;

    explicit Overview(int year = 0) : year_(year) {}

    void build(std::vector<Readout> readouts);
    // A printout stored while the overview is shown: only its machine's row is worked out again.
    void add(Readout r);
    // A file deleted with "Löschen" or renamed, while the overview is shown.
    void removed(const std::string& file);
    void renamed(const std::string& from, const std::string& to);
    void set_year(int year);

    int year() const { return year_; }
    const std::vector<MachineRow>& rows() const {
        settle();
        return rows_;
    }
    const std::vector<Readout>& readouts() const { return readouts_; }
    const ReadoutTime& time(std::size_t readout) const { return times_[readout]; }
    // Whether the read-out counts once more than an earlier one of the same text.
    bool is_copy(std::size_t readout) const {
        settle();
        return copy_[readout];
    }
    bool is_incomplete(std::size_t readout) const;
    std::vector<int> years() const;          // the years that have read-outs, ascending
    std::vector<std::string> halls() const;  // the halls of the rows, sorted

  private:
    std::size_t row_for(const Readout& r);
    void add_index(std::size_t i);
    // A change marks its machine's row, which is worked out again when the
    // rows are next read: a stream of thousands of printouts into one row
    // costs one pass when it is shown, not one pass per printout.
    void mark(std::size_t row);
    void settle() const;
    // All of a row from its read-outs: their order, copies, label, gaps,
    // close ones; then the year's cells.
    void work_out(MachineRow& row) const;
    void fill_year(MachineRow& row) const;

    int year_;
    std::vector<Readout> readouts_;
    std::vector<ReadoutTime> times_;
    mutable std::vector<char> copy_;
    // Per read-out: it follows a gap in the numbers; it is close to another;
    // its file is marked incomplete.
    static constexpr char kAfterGap = 1, kClose = 2, kIncomplete = 4;
    mutable std::vector<char> marks_;
    std::unordered_map<std::string, std::size_t> rows_by_key_;
    std::unordered_map<std::string, std::size_t> readout_by_file_;
    // Worked out from the read-outs above, lazily (settle).
    mutable std::vector<MachineRow> rows_;
    mutable std::vector<std::size_t> stale_;  // rows to work out, each once
    mutable std::vector<char> row_stale_;
};

// A month of the overview's year without a read-out although the machine
// was read out before and after it.
bool month_missing(const MachineRow& row, int year, int month_index);
// A cell as shown: the read-outs counted, then the letters of what is
// marked (L gap, Z close, U incomplete, G deleted, K copy); "–" for a
// missing month; empty for a month outside the machine's service.
std::string cell_text(const MachineRow& row, int year, int month_index);

// The row label as the window shows it: "4711 (Halle 3) SUPER GAME", or the
// name alone, or "ohne Gerätenummer".
std::string row_label(const MachineRow& row);

}  // namespace velko
