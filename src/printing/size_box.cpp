/*
 * Turns a size box's text into the 16-bit value its field takes: leading_number reads and rounds
 * the text, and effective_size replaces any value the box cannot use with the one from zero_value.
 */
#include "printing/size_box.h"

#include <cstddef>
#include <limits>

namespace velko {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Beyond this the exact value no longer matters to anyone.
constexpr std::int64_t kSaturation = std::int64_t{1} << 40;

}  // namespace

std::int64_t leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    std::int64_t whole = 0;
    bool digits = false;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        digits = true;
        // Once whole reaches 2^40, later digits are still read but no longer added, so whole stays
        // far inside int64_t.
        if (whole < kSaturation)
            whole = whole * 10 + (text[i] - '0');
    }
    // The decimal part only decides the rounding, exactly as written.
    int first_decimal = 0;
    bool more_after_first = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (i < text.size() && is_digit(text[i])) {
            digits = true;
            first_decimal = text[i++] - '0';
        }
        // Only whether a later digit is nonzero matters: "2.50" still counts as an exact half,
        // "2.501" does not.
        for (; i < text.size() && is_digit(text[i]); ++i) more_after_first |= text[i] != '0';
    }
    if (!digits)
        return 0;

    // Rounding works on the magnitude before the sign: "3.5" goes up to 4 since 3 is odd, "-2.5"
    // stays at 2 and gives -2.
    const bool up =
        first_decimal > 5 || (first_decimal == 5 && (more_after_first || whole % 2 == 1));
    if (up)
        ++whole;
    return negative ? -whole : whole;
}

std::int16_t zero_value(SizeBox box) {
    switch (box) {
        case SizeBox::display_font_size:
        case SizeBox::printer_font_size:
            return 10;
        case SizeBox::columns:
            return 3;
        case SizeBox::lines:
            return 60;
        case SizeBox::gap:
        case SizeBox::margin:
            break;
    }
    return 0;
}

std::int16_t effective_size(std::int64_t value, SizeBox box) {
    // E.g. "abc" or "-4" in the columns box gives 3, and "40000" in the lines box gives 60.
    if (value <= 0 || value > std::numeric_limits<std::int16_t>::max())
        return zero_value(box);
    return static_cast<std::int16_t>(value);
}

std::int16_t size_box_value(std::string_view text, SizeBox box) {
    return effective_size(leading_number(text), box);
}

}  // namespace velko
