/*
 * Checks the table of error texts: entry 0 starts empty and entries 1 to 100 start as one blank,
 * and each CRLF record of a hexadecimal code and a text puts the text at index code plus one.
 */
#include <gtest/gtest.h>

#include "app/fehtolv.h"

namespace velko {
namespace {

TEST(ErrorTexts, WithoutAFileEveryEntryIsOneBlank) {
    auto t = blank_error_texts();
    EXPECT_EQ(t[0], "");
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(t[i], " ") << i;
}

TEST(ErrorTexts, CodeCLandsAtIndexCPlusOne) {
    struct Case {
        const char* code;
        int index;
    } cases[] = {{"63", 100}, {"0", 1}, {"1A", 27}, {"1a", 27}, {"  2f ", 48}};
    for (auto c : cases) {
        auto t = blank_error_texts();
        apply_error_text_file(t, std::string(c.code) + ",\"Karte fehlt\"\r\n");
        EXPECT_EQ(t[c.index], "Karte fehlt") << c.code;
    }
}

TEST(ErrorTexts, CodesOfOneHundredAndMoreChangeNothing) {
    auto t = blank_error_texts();
    // 64 is hex 100, whose index 101 lies past the table; the ten-digit code is larger still, yet
    // reading goes on to the record for 1.
    apply_error_text_file(t, "64,\"zu gross\"\r\nFFFFFFFFFF,\"viel zu gross\"\r\n1,\"eins\"\r\n");
    EXPECT_EQ(t, [] {
        auto e = blank_error_texts();
        e[2] = "eins";
        return e;
    }());
}

TEST(ErrorTexts, QuotedTextsMayHoldCommasAndALaterRecordWins) {
    auto t = blank_error_texts();
    apply_error_text_file(
        t, "5,\"Karte voll, bitte leeren\"\r\n5,\"neuer Text\"\r\n6 , ohne Anf\xFChrung \r\n");
    EXPECT_EQ(t[6], "neuer Text");
    EXPECT_EQ(t[7], "ohne Anf\xFChrung");
}

TEST(ErrorTexts, AMalformedRecordStopsReadingButKeepsWhatCameBefore) {
    auto t = blank_error_texts();
    // zz is not hexadecimal, so the record for 2 is never reached.
    apply_error_text_file(t, "1,\"eins\"\r\nzz,\"kaputt\"\r\n2,\"zwei\"\r\n");
    EXPECT_EQ(t[2], "eins");
    EXPECT_EQ(t[3], " ");
    auto u = blank_error_texts();
    apply_error_text_file(u, "3");  // a code without text
    EXPECT_EQ(u, blank_error_texts());
}

}  // namespace
}  // namespace velko
