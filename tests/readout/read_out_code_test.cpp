/*
 * Checks the pure functions behind the read-out command. command_frame puts ESC 'S' in front of
 * the key code and option field and ends them with a line feed. soh_reply gives the 18-character
 * answer to SOH. nur_ziffern replaces non-digits with '0'. encode_options and decode_options
 * convert between CodeOptions flags and the letter field, and the last test runs every combination
 * of boxes through both to check the field comes back unchanged.
 */
#include <gtest/gtest.h>

#include "readout/read_out_code.h"

namespace velko {
namespace {

// 19 bytes are ESC, 'S', 8 digits, 8 option places and the line feed.
TEST(ReadOutCode, CommandFrameWithAnEightDigitKeyCodeIs19Bytes) {
    const std::string want = {0x1B, 'S', '1', '3', '5', '7', '2', '4', '6', '8',
                              'l',  'E', 'S', ' ', ' ', ' ', ' ', ' ', 0x0A};
    EXPECT_EQ(command_frame("13572468", "lES     "), want);
}

TEST(ReadOutCode, AShortKeyCodeIsFilledWithBlanksAndALongOneSentWhole) {
    // A short key is not padded in place: the blanks come after the option field. Six digits leave
    // 2 blanks, so the frame stays 19 bytes. An empty key leaves 8 blanks, and a 10-digit key
    // makes 21 bytes.
    EXPECT_EQ(command_frame("135724", "lES     "), "\x1BS135724lES       \n");
    EXPECT_EQ(command_frame("1357246800", "lES     "), "\x1BS1357246800lES     \n");
    EXPECT_EQ(command_frame("", "l       "),
              std::string("\x1BSl       ") + std::string(8, ' ') + "\n");
}

TEST(ReadOutCode, SohReplyIs18CharactersWithoutLineEnd) {
    // 18 characters are a blank, 'S', 8 digits and 8 option places, with no line feed.
    EXPECT_EQ(soh_reply("13572468", "lES     "), " S13572468lES     ");
    EXPECT_EQ(soh_reply("13572468", "lES     ").size(), 18u);
}

TEST(ReadOutCode, NurZiffernReplacesEveryNonDigitByZero) {
    EXPECT_EQ(nur_ziffern("12a4"), "1204");
    EXPECT_EQ(nur_ziffern(""), "");
    // Every byte that is not a digit becomes '0', including the blank and a byte above 0x7F.
    EXPECT_EQ(nur_ziffern("\xE4 9"), "009");
}

// Starts from a default CodeOptions, which the empty case shows encodes as "l       ", and sets
// each listed flag.
CodeOptions ticked(std::initializer_list<bool CodeOptions::*> boxes) {
    CodeOptions o;
    for (auto box : boxes) o.*box = true;
    return o;
}

TEST(ReadOutCode, EveryOptionHasItsLetterAtItsPlace) {
    using O = CodeOptions;
    // A short flag lowers the section letter only when its section is ticked. When both sections
    // are ticked, wins take index 1, and einsaetze_kurz is then ignored.
    const std::pair<CodeOptions, const char*> cases[] = {
        {{}, "l       "},
        {ticked({&O::loeschen}), "L       "},
        {ticked({&O::einsaetze}), "lE      "},
        {ticked({&O::einsaetze, &O::einsaetze_kurz}), "le      "},
        {ticked({&O::gewinne, &O::gewinne_kurz}), "lg      "},
        {ticked({&O::statistik}), "l S     "},
        {ticked({&O::kassierungen}), "l  L    "},
        {ticked({&O::kopie}), "l   K   "},
        {ticked({&O::checksumme, &O::statistik}), "l S  C  "},
        {ticked({&O::loeschen, &O::einsaetze, &O::statistik, &O::kassierungen, &O::kopie,
                 &O::checksumme}),
         "LESLKC  "},
        // A short form without its section is no section.
        {ticked({&O::einsaetze_kurz, &O::gewinne_kurz}), "l       "},
        {ticked({&O::gewinne, &O::einsaetze_kurz}), "lG      "},
        // Both sections: wins take the place.
        {ticked({&O::einsaetze, &O::einsaetze_kurz, &O::gewinne}), "lG      "},
    };
    for (const auto& [options, field] : cases) EXPECT_EQ(encode_options(options), field);
}

TEST(ReadOutCode, AFieldTicksTheBoxesOfItsLetters) {
    using O = CodeOptions;
    // Only a letter at its own index counts. In "SLxLCK" only index 3 holds its letter 'L'; 'S' at
    // 0 and 'L' at 1 are out of place, and 'C' and 'K' are swapped.
    const std::pair<const char*, CodeOptions> cases[] = {
        {"l       ", {}},
        {"LESLKC  ", ticked({&O::loeschen, &O::einsaetze, &O::statistik, &O::kassierungen,
                             &O::kopie, &O::checksumme})},
        {"le      ", ticked({&O::einsaetze, &O::einsaetze_kurz})},
        {"lG      ", ticked({&O::gewinne})},
        {"lg", ticked({&O::gewinne, &O::gewinne_kurz})},
        // Only the letter of its own place counts; a short field ticks what it holds.
        {"SLxLCK", ticked({&O::kassierungen})},
        {"lx s l k c", {}},
        {"L", ticked({&O::loeschen})},
        {"", {}},
    };
    for (const auto& [field, options] : cases) EXPECT_EQ(decode_options(field), options) << field;
}

TEST(ReadOutCode, WhatTheBoxesMakeTheyAreMadeFromAgain) {
    // The field is compared after encode, decode and encode again, not the flags after decode and
    // encode. This is because a short flag without its section encodes to nothing and cannot come
    // back.
    for (unsigned bits = 0; bits < (1u << kOptionBoxOrder.size()); ++bits) {
        CodeOptions o;
        for (std::size_t i = 0; i < kOptionBoxOrder.size(); ++i)
            o.*kOptionBoxOrder[i] = bits >> i & 1;
        const std::string field = encode_options(o);
        EXPECT_EQ(encode_options(decode_options(field)), field) << bits;
    }
}

}  // namespace
}  // namespace velko
