/*
 * Turns entries into printed lines, either one per entry or in fixed-width columns filled
 * downwards, then across. The size functions use the same clamping, `line_length` and `page_count`
 * as the page builders, so a caller can check the character count before building anything.
 */
#include "printing/page_layout.h"

#include <algorithm>
#include <limits>

namespace velko {
namespace {

// Every public layout function clamps first, so `columns * lines` is never zero and `columns - 1`
// never wraps.
ColumnLayout usable(const ColumnLayout& l) {
    return {std::max(l.columns, 1), std::max(l.lines, 1), std::max(l.gap, 0),
            std::max(l.margin, 0)};
}

// Same length for every line, e.g. margin 5, 3 columns, gap 5: 5 + 3*24 + 2*5 = 87 characters.
std::size_t line_length(const ColumnLayout& l) {
    const auto c = static_cast<std::size_t>(l.columns);
    return static_cast<std::size_t>(l.margin) + c * kColumnWidth +
           (c - 1) * static_cast<std::size_t>(l.gap);
}

// Rounds up: with 3 columns of 75 lines, 225 entries give 1 page, 226 give 2, and 0 give none.
std::uint64_t page_count(std::size_t entry_count, const ColumnLayout& l) {
    const std::uint64_t per_page = std::uint64_t(l.columns) * std::uint64_t(l.lines);
    return (entry_count + per_page - 1) / per_page;
}

std::string printed_line(const std::vector<std::string>& entries, const ColumnLayout& l,
                         std::uint64_t first_of_page, int line) {
    std::string out;
    out.reserve(line_length(l));
    out.append(static_cast<std::size_t>(l.margin), ' ');
    for (int c = 0; c < l.columns; ++c) {
        if (c > 0)
            out.append(static_cast<std::size_t>(l.gap), ' ');
        const std::uint64_t k = first_of_page + std::uint64_t(c) * l.lines + line;  // from 0
        std::string cell = k < entries.size() ? entries[k].substr(0, kColumnWidth) : std::string();
        cell.resize(kColumnWidth, ' ');
        out += cell;
    }
    return out;
}

// Gives the maximum instead of wrapping, so an absurd layout still compares above
// `kMaxPrintChars`.
std::uint64_t saturating_product(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return (b != 0 && a > max / b) ? max : a * b;
}

}  // namespace

PrintPage single_column_lines(const std::vector<std::string>& entries, int margin) {
    const std::string blanks(static_cast<std::size_t>(std::max(margin, 0)), ' ');
    PrintPage lines;
    lines.reserve(entries.size());
    for (const std::string& e : entries) lines.push_back(blanks + e);
    return lines;
}

std::vector<PrintPage> multi_column_pages(const std::vector<std::string>& entries,
                                          const ColumnLayout& layout) {
    const ColumnLayout l = usable(layout);
    const std::uint64_t per_page = std::uint64_t(l.columns) * std::uint64_t(l.lines);
    std::vector<PrintPage> pages(page_count(entries.size(), l));
    for (std::size_t p = 0; p < pages.size(); ++p) {
        pages[p].reserve(static_cast<std::size_t>(l.lines));
        for (int line = 0; line < l.lines; ++line)
            pages[p].push_back(printed_line(entries, l, p * per_page, line));
    }
    return pages;
}

std::vector<std::string> each_from_a_new_column(
    const std::vector<std::vector<std::string>>& printouts, int lines) {
    const auto column = static_cast<std::size_t>(std::max(lines, 1));
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < printouts.size(); ++i) {
        entries.insert(entries.end(), printouts[i].begin(), printouts[i].end());
        // Rounds up to a whole column, e.g. 80 entries with 75 lines become 150; the added empty
        // strings print as blank cells.
        if (i + 1 < printouts.size())
            entries.resize((entries.size() + column - 1) / column * column);
    }
    return entries;
}

std::uint64_t single_column_size(const std::vector<std::string>& entries, int margin) {
    std::uint64_t size = 0;
    for (const std::string& e : entries) size += std::uint64_t(std::max(margin, 0)) + e.size();
    return size;
}

std::uint64_t multi_column_size(std::size_t entry_count, const ColumnLayout& layout) {
    const ColumnLayout l = usable(layout);
    return saturating_product(saturating_product(page_count(entry_count, l), l.lines),
                              line_length(l));
}

}  // namespace velko
