/*
 * Checks the strings sent and expected when a card is read out: the command frame (ESC, 'S', key
 * code, option field and line feed), the reply sent after SOH, the filter that forces digits, and
 * the fixed dialog constants.
 */
#include <gtest/gtest.h>

#include "readout/read_out_code.h"

namespace velko {
namespace {

// The frame is 1 + 1 + 8 + 8 + 1 = 19 bytes: ESC, 'S', eight digits, eight option characters and a
// line feed.
TEST(ReadOutCode, CommandFrameWithAnEightDigitKeyCodeIs19Bytes) {
    const std::string want = {0x1B, 'S', '1', '3', '5', '7', '2', '4', '6', '8',
                              'l',  'E', 'S', ' ', ' ', ' ', ' ', ' ', 0x0A};
    EXPECT_EQ(command_frame("13572468", "lES     "), want);
}

TEST(ReadOutCode, AShortKeyCodeIsFilledWithBlanksAndALongOneSentWhole) {
    // The blanks that fill a short key code come after the option field, not after the key: six
    // digits get two blanks before the line feed. A ten-digit key is not cut, and an empty key
    // gets eight blanks.
    EXPECT_EQ(command_frame("135724", "lES     "), "\x1BS135724lES       \n");
    EXPECT_EQ(command_frame("1357246800", "lES     "), "\x1BS1357246800lES     \n");
    EXPECT_EQ(command_frame("", "l       "),
              std::string("\x1BSl       ") + std::string(8, ' ') + "\n");
}

TEST(ReadOutCode, SohReplyIs18CharactersWithoutLineEnd) {
    // A blank takes the place of ESC and there is no line feed: 1 + 1 + 8 + 8 = 18.
    EXPECT_EQ(soh_reply("13572468", "lES     "), " S13572468lES     ");
    EXPECT_EQ(soh_reply("13572468", "lES     ").size(), 18u);
}

TEST(ReadOutCode, NurZiffernReplacesEveryNonDigitByZero) {
    EXPECT_EQ(nur_ziffern("12a4"), "1204");
    EXPECT_EQ(nur_ziffern(""), "");
    // The filter works byte by byte, so a non-ASCII byte and a blank each become '0'.
    EXPECT_EQ(nur_ziffern("\xE4 9"), "009");
}

TEST(ReadOutCode, TheDialogIs38Characters) {
    EXPECT_EQ(kDialog4800.size(), 38u);
    EXPECT_EQ(kDialogEndMarker, std::string_view("EINSAT\r\x11"));
}

}  // namespace
}  // namespace velko
