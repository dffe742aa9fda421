/*
 * Checks leading_number, which reads a signed decimal number from the front of a text, skips
 * leading blanks and rounds halves to even, and size_box_value and effective_size, which replace
 * zero, negative or beyond-16-bit values with a default that depends on the box. The defaults seen
 * here are 10 for both font sizes, 3 for columns, 60 for lines and 0 for gap and margin.
 */
#include "printing/size_box.h"

#include <gtest/gtest.h>

#include <string>

namespace velko {
namespace {

// Only an exact half goes to the even neighbour. "2.5" gives 2 and "3.5" gives 4, but "2.5000001"
// gives 3, and trailing zeros as in "2.50000" keep it a half. The sign must touch the digits, so
// "- 5" gives 0, and "+." has no digit at all.
TEST(LeadingNumber, ReadsTheNumberAtTheStartRoundingHalvesToEven) {
    struct Case {
        const char* text;
        std::int64_t value;
    };
    const Case cases[] = {
        {"12", 12},       {"  12abc", 12},  {"\t7", 7},     {"+8", 8},      {"-3", -3},
        {"2.5", 2},       {"3.5", 4},       {"0.5", 0},     {"-2.5", -2},   {"-3.5", -4},
        {"2.51", 3},      {"2.5000001", 3}, {"2.50000", 2}, {"2.49999", 2}, {"7.", 7},
        {".7", 1},        {"12 34", 12},    {"", 0},        {"abc", 0},     {"-", 0},
        {"+.", 0},        {"- 5", 0},       {"x12", 0},     {"0", 0},       {"00015", 15},
        {"32767", 32767}, {"32768", 32768},
    };
    for (const Case& c : cases) EXPECT_EQ(leading_number(c.text), c.value) << '"' << c.text << '"';
}

// 400 nines overflow any 64-bit integer, so only the sign and being outside the 16-bit range are
// checked.
TEST(LeadingNumber, EndlessDigitsSaturateWithTheirSign) {
    const std::string many(400, '9');
    EXPECT_GT(leading_number(many), 32767);
    EXPECT_LT(leading_number("-" + many), -32768);
}

TEST(SizeBoxValue, ZeroAndNonsenseGiveTheBoxDefault) {
    struct Case {
        const char* text;
        SizeBox box;
        std::int16_t value;
    };
    // Rounding comes before the range check: "0.4" rounds to 0 and so gives the default 60, while
    // "2.5" rounds to a valid 2. 32767 is the largest value kept.
    const Case cases[] = {
        {"0", SizeBox::display_font_size, 10},
        {"0", SizeBox::printer_font_size, 10},
        {"", SizeBox::columns, 3},
        {"", SizeBox::lines, 60},
        {"0", SizeBox::gap, 0},
        {"", SizeBox::margin, 0},
        {"abc", SizeBox::printer_font_size, 10},
        {"abc", SizeBox::columns, 3},
        {"2.5", SizeBox::columns, 2},
        {"3.5", SizeBox::columns, 4},
        {"0.4", SizeBox::lines, 60},
        {"  12abc", SizeBox::printer_font_size, 12},
        {"75", SizeBox::lines, 75},
        {"7", SizeBox::gap, 7},
        {"32767", SizeBox::margin, 32767},
        // Negative or beyond 16 bits: taken like a 0.
        {"-4", SizeBox::columns, 3},
        {"-4", SizeBox::margin, 0},
        {"32768", SizeBox::lines, 60},
        {"99999999999999999999", SizeBox::display_font_size, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(size_box_value(c.text, c.box), c.value) << '"' << c.text << '"';
}

// 0 and negatives fall back to the default, while 5 is kept as it is.
TEST(EffectiveSize, ValuesFromElsewherePassTheSameRule) {
    EXPECT_EQ(effective_size(0, SizeBox::columns), 3);
    EXPECT_EQ(effective_size(-1, SizeBox::lines), 60);
    EXPECT_EQ(effective_size(5, SizeBox::lines), 5);
    EXPECT_EQ(effective_size(-5, SizeBox::gap), 0);
}

}  // namespace
}  // namespace velko
