/*
 * Tests the text layout of printouts. multi_column_pages fills fixed-width cells down each column
 * and across pages, and multi_column_size predicts how many characters it makes.
 * each_from_a_new_column pads printouts so that each one starts a new column, and
 * single_column_lines puts a margin before whole entries. Layouts here are given as {columns,
 * lines, gap, margin}, as the expected lines show.
 */
#include "printing/page_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velko {
namespace {

std::vector<std::string> numbered(int n) {
    std::vector<std::string> entries;
    for (int i = 1; i <= n; ++i) entries.push_back("E" + std::to_string(i));
    return entries;
}

// Cuts to kColumnWidth and pads with spaces up to it, so every cell has the same width.
std::string cell(const std::string& s) {
    std::string c = s.substr(0, kColumnWidth);
    c.resize(kColumnWidth, ' ');
    return c;
}

// One expected printed line: margin, then the cells with gaps between them.
std::string line(int margin, int gap, const std::vector<std::string>& cells) {
    std::string out(margin, ' ');
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out.append(gap, ' ');
        out += cell(cells[i]);
    }
    return out;
}

TEST(MultiColumnPages, EntriesRunDownEachColumnAndGoOnOnTheNextPage) {
    const auto pages = multi_column_pages(numbered(7), {3, 2, 4, 1});
    // 3 columns of 2 lines hold 6 entries a page, so E7 opens page 2; its empty cells and its
    // whole second line stay as blanks.
    const std::vector<PrintPage> expected = {
        {line(1, 4, {"E1", "E3", "E5"}), line(1, 4, {"E2", "E4", "E6"})},
        {line(1, 4, {"E7", "", ""}), line(1, 4, {"", "", ""})},
    };
    EXPECT_EQ(pages, expected);
}

TEST(MultiColumnPages, PageCountIsEntriesOverPageSizeRoundedUp) {
    struct Case {
        int entries, columns, lines;
        std::size_t pages;
    };
    // Each row is entries, columns, lines, pages: 13 entries at 3 × 2 = 6 a page need 3 pages, and
    // 0 entries give none.
    const Case cases[] = {{0, 3, 2, 0},  {1, 3, 2, 1},  {6, 3, 2, 1},   {7, 3, 2, 2},
                          {12, 3, 2, 2}, {13, 3, 2, 3}, {75, 1, 75, 1}, {76, 1, 75, 2}};
    for (const Case& c : cases) {
        const auto pages = multi_column_pages(numbered(c.entries), {c.columns, c.lines, 5, 5});
        EXPECT_EQ(pages.size(), c.pages) << c.entries << " entries";
        for (const PrintPage& p : pages) EXPECT_EQ(p.size(), std::size_t(c.lines));
    }
}

TEST(MultiColumnPages, EveryLineHasMarginColumnsAndGapsTrailingBlanksIncluded) {
    struct Case {
        ColumnLayout layout;
        std::size_t length;
    };
    // Length is margin + 24 per column + gap between columns: {4, 3, 0, 2} gives 2 + 96 + 0.
    const Case cases[] = {{{3, 2, 5, 5}, 5 + 72 + 10},
                          {{1, 4, 7, 0}, 24},
                          {{4, 3, 0, 2}, 2 + 96},
                          {{2, 1, 3, 0}, 48 + 3}};
    for (const Case& c : cases) {
        for (int n : {1, 5, 13}) {
            const auto pages = multi_column_pages(numbered(n), c.layout);
            for (const PrintPage& p : pages)
                for (const std::string& l : p) EXPECT_EQ(l.size(), c.length) << l;
            // The size equals pages × lines × line length, so it counts no line separators.
            EXPECT_EQ(multi_column_size(n, c.layout), pages.size() * c.layout.lines * c.length);
        }
    }
}

TEST(MultiColumnPages, LongEntryIsCutToTheColumnAndShortOnePadded) {
    const std::string long_entry = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
    const auto pages = multi_column_pages({long_entry, "kurz"}, {2, 1, 2, 0});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0][0], "ABCDEFGHIJKLMNOPQRSTUVWX  kurz                    ");
}

TEST(MultiColumnPages, BytesOfTheCodePageCountAsOneCharacterEach) {
    const std::string entry = "Geb\xFChr \xA7 4 \x80 12,50";  // ü, §, euro sign
    const auto pages = multi_column_pages({entry}, {1, 1, 0, 0});
    // The entry is counted by bytes, so its padding is 24 less its byte count.
    EXPECT_EQ(pages[0][0], entry + std::string(24 - entry.size(), ' '));
}

TEST(MultiColumnPages, NonsenseLayoutNeitherDividesByZeroNorLoops) {
    const auto pages = multi_column_pages(numbered(3), {0, -4, -1, -9});
    // Taken as one column of one line, no gap, no margin.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2], PrintPage{cell("E3")});
    EXPECT_EQ(multi_column_size(3, {0, 0, -1, -1}), 3u * 24u);
}

TEST(MultiColumnSize, HugeLayoutSaturatesInsteadOfOverflowing) {
    const ColumnLayout huge{2'000'000'000, 2'000'000'000, 2'000'000'000, 2'000'000'000};
    // Here pages × lines × line length passes the range of the size type; the result must still
    // exceed kMaxPrintChars.
    EXPECT_GT(multi_column_size(1'000'000, huge), kMaxPrintChars);
    EXPECT_GT(multi_column_size(1, {32767, 32767, 32767, 32767}), kMaxPrintChars);
    // 5000 entries at 225 a page make 23 pages of 75 lines of 87 characters, 150075 in all.
    EXPECT_LT(multi_column_size(5000, {3, 75, 5, 5}), kMaxPrintChars);
}

TEST(EachFromANewColumn, EveryPrintoutButTheLastIsPaddedToAWholeColumn) {
    const std::vector<std::string> none;
    struct Case {
        std::vector<std::vector<std::string>> printouts;
        int lines;
        std::vector<std::string> entries;
    } cases[] = {
        {{{"a", "b"}, {"c", "d", "e", "f"}, {"g"}},
         3,
         {"a", "b", "", "c", "d", "e", "f", "", "", "g"}},
        // A column filled exactly needs no padding; the last printout none either.
        {{{"a", "b", "c"}, {"d"}}, 3, {"a", "b", "c", "d"}},
        // An empty printout takes no column of its own.
        {{{"a"}, {}, {"b"}}, 2, {"a", "", "b"}},
        {{{"a"}, {"b"}}, 0, {"a", "b"}},
        {{}, 3, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(each_from_a_new_column(c.printouts, c.lines), c.entries) << c.lines;
    // Laid out, the second printout begins at the top of the second column.
    const auto pages =
        multi_column_pages(each_from_a_new_column({{"a", "b", "c"}, {"d"}}, 2), {3, 2, 1, 0});
    // a, b, c are padded to four entries, two columns of 2, so d heads the third column.
    EXPECT_EQ(pages,
              (std::vector<PrintPage>{{line(0, 1, {"a", "c", "d"}), line(0, 1, {"b", "", ""})}}));
}

TEST(SingleColumnLines, MarginThenTheWholeEntry) {
    const std::string long_entry(40, 'x');
    EXPECT_EQ(single_column_lines({"a", long_entry, ""}, 5),
              (PrintPage{"     a", "     " + long_entry, "     "}));
    EXPECT_EQ(single_column_lines({"a"}, 0), PrintPage{"a"});
    EXPECT_EQ(single_column_lines({"a"}, -3), PrintPage{"a"});
    EXPECT_TRUE(single_column_lines({}, 5).empty());
    // The size is the margin plus the entry length for each line, with nothing for separators: 5 +
    // 1 + 5 + 40.
    EXPECT_EQ(single_column_size({"a", long_entry}, 5), 5u + 1 + 5 + 40);
}

}  // namespace
}  // namespace velko
