// The link's checksum and its acceptance rule, case by case.
#include <gtest/gtest.h>

#include "device/device_answer.h"
#include "support/case_names.h"

namespace velko {
namespace {

// One row of the acceptance table: an answer, the length up to which it is checked, two 1-based
// inclusive ranges left out of the sum, and whether it must pass.
struct ChecksumCase {
    const char* what;
    std::string answer;
    int length;
    ExcludedRange r1, r2;
    bool accepted;
};

// Each row runs as its own test and reports its `what` text when it fails.
class Acceptance : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(Acceptance, FollowsTheLengthAndTheChecksum) {
    const ChecksumCase& c = GetParam();
    EXPECT_EQ(answer_accepted(c.answer, c.length, c.r1, c.r2), c.accepted) << c.what;
}

// These sixteen characters fill the excluded ranges 1 to 16 in the "c:" rows. Their sum is
// therefore 0, and only what stands at position 17 onwards decides.
const std::string kSixteen = "13572468lES     ";

// Worked rules: the hex digits before the length are summed modulo 256, and non-hex characters
// count 0. The checksum is read from the two characters at and after the length, or from the one
// alone if the answer ends there. For "12340A" with length 5, 1+2+3+4 = 10 = 0x0A, so it passes.
// Forty 'F' make 600, and 600 mod 256 = 88 = 0x58. For "ab15", a + b = 21 = 0x15.
INSTANTIATE_TEST_SUITE_P(
    Cases, Acceptance,
    ::testing::Values(
        ChecksumCase{"length 0 verifies nothing", "", 0, {}, {}, true},
        ChecksumCase{"one longer: two characters", "12340A", 5, {}, {}, true},
        ChecksumCase{"one longer, wrong", "12340B", 5, {}, {}, false},
        ChecksumCase{"exactly the length: its last one alone", "1234A", 5, {}, {}, true},
        ChecksumCase{"exactly the length, wrong", "12340", 5, {}, {}, false},
        ChecksumCase{"what follows is ignored", "12340Axyz", 5, {}, {}, true},
        ChecksumCase{"too short", "1234", 5, {}, {}, false},
        ChecksumCase{"non-hex counts 0", "1Z304", 4, {}, {}, true},
        ChecksumCase{"lower-case hex counts", "ab15", 3, {}, {}, true},
        ChecksumCase{"modulo 256", std::string(40, 'F') + "58", 41, {}, {}, true},
        ChecksumCase{"c: nothing summed, 00", kSixteen + "00", 17, {1, 16}, {1, 16}, true},
        ChecksumCase{"c: a CR reads as 0", kSixteen + "\r", 17, {1, 16}, {1, 16}, true},
        ChecksumCase{"c: nothing hex reads as 0", kSixteen + "xy", 17, {1, 16}, {1, 16}, true},
        ChecksumCase{"c: 01 is not 0", kSixteen + "01", 17, {1, 16}, {1, 16}, false},
        ChecksumCase{"c: sixteen are too few", kSixteen, 17, {1, 16}, {1, 16}, false},
        ChecksumCase{"the second range counts too",
                     "9999"
                     "12"
                     "0C",
                     7,
                     {1, 2},
                     {3, 4},
                     false},
        ChecksumCase{"two ranges",
                     "9999"
                     "12"
                     "03",
                     7,
                     {1, 2},
                     {3, 4},
                     true}),
    test::CaseByWhat{});

// Positions are 1-based and stop before the length. "FF11" with 1 to 2 excluded sums only 1+1.
// Length 1 leaves nothing to sum.
TEST(Checksum, SumsHexDigitsOfTheNotExcludedPositionsBeforeTheLength) {
    EXPECT_EQ(answer_checksum("1234", 5, {}, {}), 10);
    EXPECT_EQ(answer_checksum("FF11", 5, {1, 2}, {}), 2);
    EXPECT_EQ(answer_checksum("F", 1, {}, {}), 0);
}

// Every command leaves as itself plus one CR, so even an empty command sends one byte.
TEST(Frame, IsTheCommandAndOneCr) {
    EXPECT_EQ(device_frame("s002"), "s002\r");
    EXPECT_EQ(device_frame(""), "\r");
}

// Reading stops at the first character that does not fit, and a leading non-digit gives 0. A
// leading space is passed over for decimals. For example, 0x1F40 = 8000. positions takes 1-based
// positions clipped to the text's end, and gives nothing past it.
TEST(Figures, ReadTheirLeadingDigits) {
    EXPECT_EQ(leading_hex("00001F40"), 8000);
    EXPECT_EQ(leading_hex("3G"), 3);
    EXPECT_EQ(leading_hex("G3"), 0);
    EXPECT_EQ(leading_decimal("0012"), 12);
    EXPECT_EQ(leading_decimal(" 7x"), 7);
    EXPECT_EQ(leading_decimal("x7"), 0);
    EXPECT_EQ(positions("abcdef", 5, 8), "ef");
    EXPECT_EQ(positions("abc", 5, 8), "");
}

}  // namespace
}  // namespace velko
