/*
 * Tests the rules that turn a printout's text into the entries of the display list. cut_header
 * drops a short leading header, and remove_field_markers strips escape field markers. Both fixed
 * cases and random texts check remove_field_markers against remove_markers_naively, which cuts a
 * marker and searches again. display_lines splits the text into lines and cleans each one.
 * printout_display chains these steps for stored printouts, so markers go before long lines are
 * split. reconstruction_display keeps other bytes and does not split long lines.
 */
#include "archive/display_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "archive/naive_markers.h"
#include "archive/printout_file.h"
#include "support/case_names.h"

namespace velko {
namespace {

using Lines = std::vector<std::string>;
const std::string esc = "\x1B";

struct CutCase {
    std::string text, expected;
};
class CutHeader : public testing::TestWithParam<CutCase> {};
// The cases fix the rule: a '!' with at most eight characters before it is cut together with those
// characters, so '!' at index 8 cuts and at index 9 keeps the text whole. Only the first '!'
// counts ("ab!c!d" gives "c!d"), and a text without '!' or an empty text comes back unchanged.
TEST_P(CutHeader, DropsTextUpToAnEarlyExclamationMark) {
    EXPECT_EQ(cut_header(GetParam().text), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, CutHeader,
                         testing::Values(CutCase{"abc!Kasse\n", "Kasse\n"}, CutCase{"!x", "x"},
                                         CutCase{"12345678!x", "x"},
                                         CutCase{"123456789!x", "123456789!x"},
                                         CutCase{"1234567890!x!y", "1234567890!x!y"},
                                         CutCase{"ab!c!d", "c!d"},
                                         CutCase{"kein Kopf", "kein Kopf"}, CutCase{"", ""}));

struct MarkerCase {
    std::string text, expected;
};
class RemoveFieldMarkers : public testing::TestWithParam<MarkerCase> {};
// Each case is also run through the naive remover, so both must give the same result on every
// case.
TEST_P(RemoveFieldMarkers, CutsEveryEscapeMarker) {
    EXPECT_EQ(remove_field_markers(GetParam().text), GetParam().expected);
    EXPECT_EQ(remove_markers_naively(GetParam().text), GetParam().expected);
}
// In these cases a marker is ESC, then 'K' or 'k', then any one character. ESC with another
// letter, or an ESC K at the very end with no third character, stays.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveFieldMarkers,
                         testing::Values(MarkerCase{esc + "K&05.12.06", "05.12.06"},
                                         MarkerCase{"a" + esc + "k%b" + esc + "K\"c", "abc"},
                                         MarkerCase{esc + "X&a", esc + "X&a"},
                                         MarkerCase{"a" + esc + "K", "a" + esc + "K"},
                                         // A cut can bring a new marker together.
                                         MarkerCase{esc + esc + "K&K#x", "x"},
                                         // Overlapping markers: the leftmost goes first.
                                         MarkerCase{esc + "K" + esc + "K&", "K&"},
                                         MarkerCase{esc + esc + "KKx", esc + "x"}));

// Dense random texts from a six-character alphabet make markers, near-misses and markers joined by
// a cut common, so the two removers are compared on many cases the fixed list lacks.
TEST(RemoveFieldMarkers, AgreesWithCuttingAndSearchingAgainOnRandomTexts) {
    const std::string alphabet = "\x1BKka&\n";
    // A fixed seed keeps the 2000 texts the same on every run, so a reported text number can be
    // rerun.
    std::mt19937 rng(20061205);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 40);
    for (int n = 0; n < 2000; ++n) {
        std::string text;
        for (std::size_t i = length(rng); i > 0; --i) text += alphabet[pick(rng)];
        // ASSERT stops at the first text that differs, and the streamed number names it.
        ASSERT_EQ(remove_field_markers(text), remove_markers_naively(text)) << "text #" << n;
    }
}

struct LinesCase {
    const char* what;
    std::string text;
    Lines expected;
};
class DisplayLines : public testing::TestWithParam<LinesCase> {};
TEST_P(DisplayLines, ShowsLinesAsTheReceiptPrinterWould) {
    EXPECT_EQ(display_lines(GetParam().text), GetParam().expected);
}
// From these cases: a line longer than 24 characters is split once after 24, and the rest is not
// split again. A leading 0xE4 byte is dropped. 'K' with two uppercase hex digits is cut but the
// blank after it stays, while "K2a" or "K2g" stay whole. '@' and control characters go, and bytes
// from 0x7F up stay. A line left empty by control characters shows as one blank, a marker-only
// line shows as "", and text after the last line feed is not shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayLines,
    testing::Values(
        LinesCase{"30 characters split",
                  std::string(24, 'a') + "bcdefg\n",
                  {std::string(24, 'a'), "bcdefg"}},
        LinesCase{"24 characters stay whole", std::string(24, 'a') + "\n", {std::string(24, 'a')}},
        LinesCase{"the rest is not split again",
                  std::string(24, 'a') + std::string(30, 'b') + "\n",
                  {std::string(24, 'a'), std::string(30, 'b')}},
        LinesCase{"leading a-umlaut",
                  "\xE4"
                  "12345\n",
                  {"12345"}},
        LinesCase{"hex marker", "K26 05.12.06 14:30\n", {" 05.12.06 14:30"}},
        LinesCase{"a-umlaut then hex marker", "\xE4K23 3\n", {" 3"}},
        LinesCase{"K without hex digits", "KA\nK2g x\nK2a x\n", {"KA", "K2g x", "K2a x"}},
        LinesCase{"hex marker alone leaves an empty entry", "K2F\n", {""}},
        LinesCase{"at sign and control characters dropped",
                  "a@b\tc\x01\x1B"
                  "d\n",
                  {"abcd"}},
        LinesCase{"bytes from 0x7F up are kept", "\x7F\x80\xFF\n", {"\x7F\x80\xFF"}},
        LinesCase{"CR LF adds a blank line", "abc\r\ndef\r\n", {"abc", " ", "def", " "}},
        LinesCase{"a line of control characters shows as a blank", "\x01\x02\n", {" "}},
        LinesCase{"last line without line end not shown", "abc\ndef", {"abc"}},
        LinesCase{"no line end at all", "abc", {}}),
    test::CaseByIndex{});

TEST(PrintoutDisplay, EscapeMarkerLineShowsTheTimeAlone) {
    // The escape marker and its field character go, leaving the time as the whole entry.
    EXPECT_EQ(printout_display(esc + "K&05.12.06 14:30\n"), Lines{"05.12.06 14:30"});
}

// With its three-character marker the line has 27 characters, and split first it would break after
// 24. The marker is removed first, so 24 characters remain and stay whole.
TEST(PrintoutDisplay, SplitsLongLinesOnlyAfterMarkersAreGone) {
    const std::string line = esc + "K\"" + std::string(24, 'x') + "\n";
    EXPECT_EQ(printout_display(line), Lines{std::string(24, 'x')});
}

TEST(PrintoutDisplay, ShowsAScrambledFile) {
    // read_printout undoes the stored form, and cut_header and the display rules then run on the
    // plain text.
    const PrintoutText p = read_printout("\xFF\x40\x43\x09");
    EXPECT_EQ(printout_display(cut_header(p.text)), Lines{"AA"});
}

// 0x01 is dropped, and the 'C' after the last line feed is not shown.
TEST(ReconstructionDisplay, KeepsPrintableBytesAndDropsTheUnterminatedLine) {
    EXPECT_EQ(reconstruction_display("\x41\x0A\x01\x42\x0A\x43"), (Lines{"A", "B"}));
}

// Unlike display_lines, this keeps the zero byte and '@' but drops CR, 0x7F and 0xE4, and the
// 30-character line stays one entry.
TEST(ReconstructionDisplay, KeepsZeroBytesAndLongLinesWhole) {
    const std::string raw = std::string("a\0b", 3) + "\r\x7F\xE4@" + std::string(30, 'x') + "\n";
    EXPECT_EQ(reconstruction_display(raw),
              Lines{std::string("a\0b", 3) + "@" + std::string(30, 'x')});
}

// Only a leading capital 'D' marks a reconstruction file, and an empty name is none.
TEST(ReconstructionFile, IsNamedWithACapitalD) {
    EXPECT_TRUE(is_reconstruction_file("D20061205_143005.txt"));
    EXPECT_FALSE(is_reconstruction_file("d20061205_143005.txt"));
    EXPECT_FALSE(is_reconstruction_file(""));
}

}  // namespace
}  // namespace velko
