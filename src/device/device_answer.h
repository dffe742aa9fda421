#pragma once
// The Tolvaris command link's wire rules: a command goes out framed with CR,
// and an answer of a given length carries a checksum the program verifies.
#include <string>
#include <string_view>

namespace velko {

// Positions von..bis (from 1, both included) that hold text instead of hex
// data and do not count toward the checksum; 0..0 excludes nothing.
struct ExcludedRange {
    int von = 0;
    int bis = 0;
};

// "ä" is the link's attention character, echoed by the device; "ß" is sent
// whenever the link is given up or set up anew. Both go bare, without CR.
inline constexpr char kAttention = '\xE4';
inline constexpr char kLinkReset = '\xDF';

// The command as it goes on the line: its text and one CR.
std::string device_frame(std::string_view command);

// One character read as a hexadecimal digit; every other character is 0.
int hex_digit_value(char c);

// Leading hexadecimal digits as a number, stopping at the first other
// character; no digits give 0.
long long leading_hex(std::string_view text);

// Leading decimal digits as a number (blanks before them skipped), as a
// device figure is read; no digits give 0.
long long leading_decimal(std::string_view text);

// Positions from..to (from 1) of `text`, as far as it reaches.
std::string_view positions(std::string_view text, std::size_t from, std::size_t to);

// The sum, modulo 256, of positions 1 .. n-1 read as hex digits, less the two
// excluded ranges.
int answer_checksum(std::string_view answer, int n, ExcludedRange r1, ExcludedRange r2);

// A verified answer: at least n characters, and the checksum equals the hex
// number at positions n and n+1 (the one at n alone when the answer ends there).
bool answer_accepted(std::string_view answer, int n, ExcludedRange r1, ExcludedRange r2);

}  // namespace velko
