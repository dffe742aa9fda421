/*
 * Helpers for the device link: they frame commands, read hexadecimal and decimal figures from
 * answers, cut out positions counted from 1, and check an answer's trailing checksum against the
 * sum of its hex digits.
 */
#include "device/device_answer.h"

#include <algorithm>

namespace velko {
namespace {

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A range whose start is 0 or less excludes nothing, whatever its end.
bool excluded(int position, ExcludedRange r) {
    return r.von > 0 && position >= r.von && position <= r.bis;
}

}  // namespace

std::string device_frame(std::string_view command) {
    return std::string(command) + '\r';
}

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// The guard stops at a value above 2^55, so one more multiplication by 16 still fits in a long
// long; any digits after that are ignored.
long long leading_hex(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        if (!is_hex(c))
            break;
        // Device figures have at most eight digits; more cannot overflow here.
        if (value > (1LL << 55))
            break;
        value = value * 16 + hex_digit_value(c);
    }
    return value;
}

// Only spaces are skipped; a sign or any other leading character yields 0.
long long leading_decimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > (1LL << 55))
            break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Example: "ABCDE" with 4..9 gives "DE". A start of 0, or one past the end, gives an empty view.
std::string_view positions(std::string_view text, std::size_t from, std::size_t to) {
    if (from < 1 || from > text.size() || to < from)
        return {};
    return text.substr(from - 1, std::min(to, text.size()) - from + 1);
}

// Non-hex characters add 0, and positions beyond the answer's end are not read.
int answer_checksum(std::string_view answer, int n, ExcludedRange r1, ExcludedRange r2) {
    int sum = 0;
    for (int i = 1; i <= n - 1 && i <= static_cast<int>(answer.size()); ++i) {
        if (excluded(i, r1) || excluded(i, r2))
            continue;
        sum += hex_digit_value(answer[static_cast<std::size_t>(i - 1)]);
    }
    return sum % 256;
}

// Example with n = 4: "1236" sums 1+2+3 = 6 and its position 4 reads 6, so it is accepted; "12306"
// is accepted too, reading "06". An n of 0 or less accepts any answer.
bool answer_accepted(std::string_view answer, int n, ExcludedRange r1, ExcludedRange r2) {
    if (n <= 0)
        return true;
    if (static_cast<int>(answer.size()) < n)
        return false;
    const long long stated = leading_hex(
        positions(answer, static_cast<std::size_t>(n), static_cast<std::size_t>(n) + 1));
    return stated == answer_checksum(answer, n, r1, r2);
}

}  // namespace velko
