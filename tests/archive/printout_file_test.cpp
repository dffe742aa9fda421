#include "archive/printout_file.h"

#include <gtest/gtest.h>

#include <string>

namespace velko {
namespace {

TEST(StoredPrintout, ScramblesTheTextAndEndsWithCrLf) {
    EXPECT_EQ(stored_printout("abc", true), "\xFF\x60\x60\x60\r\n");
    EXPECT_EQ(stored_printout("abc", false), "abc\r\n");
}

TEST(StoredPrintout, AddsTheMarkByteOnlyWhenScrambled) {
    const std::string text(100, 'x');
    EXPECT_EQ(stored_printout(text, true).size(), 103u);
    EXPECT_EQ(stored_printout(text, false).size(), 102u);
}

TEST(ReadPrintout, UndoesTheMaskOfAScrambledFile) {
    const PrintoutText p = read_printout("\xFF\x40\x43\x09");
    EXPECT_TRUE(p.scrambled);
    EXPECT_EQ(p.text, "AA\n");
}

TEST(ReadPrintout, TakesAnyOtherFileAsPlainText) {
    const PrintoutText p = read_printout("\xFE\x40\n");
    EXPECT_FALSE(p.scrambled);
    EXPECT_EQ(p.text, "\xFE\x40\n");
    EXPECT_EQ(read_printout("").text, "");
}

TEST(ReadPrintout, GetsBackEveryByteOfALongScrambledText) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += static_cast<char>(i * 7);
    const std::string stored = stored_printout(text, true);
    EXPECT_EQ(stored[255], text[254]);  // every 255th byte is stored unchanged
    EXPECT_NE(stored[254], text[253]);
    EXPECT_EQ(read_printout(stored).text.substr(0, text.size()), text);
}

}  // namespace
}  // namespace velko
