#pragma once
// How a stored printout is shown: as the machine's 24-character receipt
// printer would print it, or, for the raw data of a reconstruction, line by
// line as it stands.
#include <string>
#include <string_view>
#include <vector>

namespace velko {

inline constexpr std::size_t receipt_width = 24;

// Drops the text up to and including the first "!" when that "!" stands at
// position 1 to 9.
std::string_view cut_header(std::string_view text);

// Removes every ESC, "K" or "k", and one more character. The result is the
// same as cutting the first such triple and searching again from the start
// until none is left, but takes one pass.
std::string remove_field_markers(std::string_view text);

// The line rules: control characters and "@" dropped, CR or LF end a line,
// an empty line shows as " ", a leading 0xE4 is removed, then a leading "K"
// with two hex digits; a line longer than 24 is split once. Text after the
// last line end is not shown.
std::vector<std::string> display_lines(std::string_view text_without_markers);

// Header already cut by the caller: remove_field_markers, then display_lines.
std::vector<std::string> printout_display(std::string_view text);

// For files whose name begins with "D": LF ends a line, NUL and 0x20..0x7E are
// kept, other bytes dropped, no split; a last line without LF is not shown.
std::vector<std::string> reconstruction_display(std::string_view text);

// Whether a stored file is shown by reconstruction_display.
bool is_reconstruction_file(std::string_view file_name);

}  // namespace velko
