#pragma once
// The number a size box of the print tab stands for.
#include <cstdint>
#include <string_view>

namespace velko {

// The number at the start of a text: leading blanks skipped, an optional
// sign, digits with an optional decimal part; rounded to the nearest whole
// number, halves to the even neighbour ("2.5" gives 2, "3.5" gives 4). A
// text that does not start with a number gives 0. Far too large numbers
// come back as a large value of the right sign, never as an overflow.
std::int64_t leading_number(std::string_view text);

enum class SizeBox { display_font_size, printer_font_size, columns, lines, gap, margin };

// What a 0 in the box gives: 10 for the font sizes, 3 columns, 60 lines;
// gap and margin stay 0.
std::int16_t zero_value(SizeBox box);

// A value for the box's field. No box has a meaning for a negative number or
// one beyond 16 bits; such a value is taken like a 0.
std::int16_t effective_size(std::int64_t value, SizeBox box);

// The value of the box's text: effective_size(leading_number(text)).
std::int16_t size_box_value(std::string_view text, SizeBox box);

}  // namespace velko
