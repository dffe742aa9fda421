#pragma once
// How a printout goes onto paper, in characters only: either one entry per
// printed line, or 24-character columns side by side, newspaper style.
// Margins and gaps are runs of blanks; the printer decides the line height.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velko {

// The width of a gaming machine's receipt printer.
inline constexpr std::size_t kColumnWidth = 24;

using PrintPage = std::vector<std::string>;  // the printed lines, in order

// One printed line per entry: `margin` blanks, then the entry whole.
PrintPage single_column_lines(const std::vector<std::string>& entries, int margin);

struct ColumnLayout {
    int columns = 3;  // per page
    int lines = 75;   // per page
    int gap = 5;      // blanks between two columns
    int margin = 5;   // blanks before the first column
};

// Pages of exactly `lines` lines. The entries run down the first column of
// a page, then down the next; each column holds exactly 24 characters (cut
// or padded). No entries: no page. Fewer than one column or line counts as
// one, a negative gap or margin as none, so no layout divides by zero.
std::vector<PrintPage> multi_column_pages(const std::vector<std::string>& entries,
                                          const ColumnLayout& layout);

// Several printouts as one run of entries for `multi_column_pages`, each
// from the top of a new column: the entries of all but the last are padded
// with empty ones to a whole column of `lines` (fewer than one counts as one).
std::vector<std::string> each_from_a_new_column(
    const std::vector<std::vector<std::string>>& printouts, int lines);

// Characters (line ends not counted) the two layouts would produce, so that
// the caller can refuse an absurd one before building it.
std::uint64_t single_column_size(const std::vector<std::string>& entries, int margin);
std::uint64_t multi_column_size(std::size_t entry_count, const ColumnLayout& layout);

// More than this is no printout but a typing slip in the size boxes.
inline constexpr std::uint64_t kMaxPrintChars = std::uint64_t{8} << 20;

}  // namespace velko
