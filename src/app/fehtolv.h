#pragma once
// The device error texts: the file "fehtolv" holds pairs of fields, a
// hexadecimal code and its text. The text of code c lands at index c + 1.
#include <array>
#include <string>
#include <string_view>

namespace velko {

using ErrorTexts = std::array<std::string, 101>;

// Index 1 to 100 start as one blank, index 0 empty.
ErrorTexts blank_error_texts();
// Applies the records of the file in order; codes of 100 (decimal) or more are
// ignored and a later record wins. Reading stops at the first malformed record;
// what was read before it stays.
void apply_error_text_file(ErrorTexts& texts, std::string_view file);

}  // namespace velko
