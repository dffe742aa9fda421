/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions, the loss-free
 * round trip of every byte value, and the '?' that stands for whatever cannot be held. It also
 * checks cp1252_can_write, which tells whether a UTF-8 text converts without loss.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"

namespace velko {
namespace {

TEST(Cp1252, TheSystemsOwnCharactersMapBothWays) {
    struct Case {
        std::string cp1252, utf8;
    } cases[] = {
        {"\xA7", "\xC2\xA7"}, {"\xE4", "\xC3\xA4"}, {"\xDF", "\xC3\x9F"}, {"\x80", "\xE2\x82\xAC"},
        {"\x9F", "\xC5\xB8"}, {"abc", "abc"},       {"\x81", "\xC2\x81"}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252_to_utf8(c.cp1252), c.utf8);
        EXPECT_EQ(utf8_to_cp1252(c.utf8), c.cp1252);
    }
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // All 256 byte values, unassigned ones included, must come back unchanged.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
}

TEST(Cp1252, WhatItCannotHoldBecomesAQuestionMark) {
    EXPECT_EQ(utf8_to_cp1252("\xE2\x98\x83"), "?");  // snowman
    // An incomplete sequence at the end becomes one '?' instead of being dropped.
    EXPECT_EQ(utf8_to_cp1252("a\xC3"), "a?");        // cut short
    EXPECT_EQ(utf8_to_cp1252("\xFF"), "?");
}

TEST(Cp1252, CanWriteTellsWhetherTheTextComesBackUnchanged) {
    struct Case {
        const char* utf8;
        bool writable;
    };
    for (const Case& c :
         {Case{"/home/k\u00E4the/\u20AC \u00DF", true}, Case{"", true}, Case{"Karte \u03A9", false},
          Case{"\u2603", false}, Case{"?", true}, Case{"a\xC3", false}}) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(cp1252_can_write(c.utf8), c.writable);
    }
}

}  // namespace
}  // namespace velko
