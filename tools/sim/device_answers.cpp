/*
 * Builds the device's answers to the one-letter status commands from a DeviceStatus snapshot. Each
 * figure is a fixed-width decimal, hex or blank-padded field, and a checksum is appended over the
 * hex value of the characters. Certain positions can be left out of the sum, as "c" and "m" do.
 */
#include "sim/device_answers.h"

#include <algorithm>
#include <cstdio>

namespace velko::sim {
namespace {

// Kept to its digits: the largest number they hold when it is larger.
std::string decimal(long long v, int digits) {
    // Becomes 10^digits. For 4 digits top is 10000, so 12345 is printed as "9999" and a negative
    // value as "0000".
    long long top = 1;
    for (int i = 0; i < digits; ++i) top *= 10;
    char b[32];
    std::snprintf(b, sizeof b, "%0*lld", digits, std::clamp(v, 0LL, top - 1));
    return b;
}

// Pads with blanks or truncates to exactly n characters.
std::string fixed(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

std::string r_answer(const DeviceStatus& s) {
    const std::size_t cap = s.card.capacity();
    const std::size_t used = std::min(s.file_size, cap);
    // Uses a used size capped at the capacity and rounds down. With 4 * 256 * 128 = 131072 bytes
    // and a 32768-byte file, the result is 98304 * 100 / 131072 = 75. A card with no capacity
    // reports 0.
    const long long free_percent = cap == 0 ? 0 : static_cast<long long>((cap - used) * 100 / cap);
    std::string a = hex_text(s.card_status, 2) + hex_text(s.card_error, 2);
    a += decimal(s.printouts, 4) + decimal(free_percent, 2) + decimal(s.readouts, 6);
    a += decimal(s.deleted, 4) + decimal(s.battery_percent, 2);
    return a + answer_checksum(a);
}

std::string m_answer(const DeviceStatus& s) {
    const CardIdentity& c = s.card;
    const std::size_t cluster_bytes = static_cast<std::size_t>(c.cluster_blocks) * 256;
    std::string a = fixed(c.manufacturer, 6) + fixed(c.product, 6) + fixed(c.revision, 2);
    // Month and year offset keep only their low 4 bits, so each fits its single hex digit.
    a += hex_text(c.serial, 8) + hex_text(static_cast<unsigned>(c.month) & 0xF, 1) +
         hex_text(static_cast<unsigned>(c.year - 1997) & 0xF, 1);
    a += hex_text(c.cluster_blocks, 2);
    a += hex_text(c.cluster_blocks / 2, 2);             // sectors a cluster
    a += hex_text(1, 4);                                // reserved sectors
    a += hex_text(2, 2);                                // FAT copies
    a += hex_text(512, 4);                              // root entries
    a += hex_text(c.capacity() / 512, 8);               // sectors
    // Two bytes of FAT for each cluster, rounded up to whole 512-byte sectors: 128 clusters need
    // 256 bytes, which is 1 sector.
    a += hex_text((c.clusters * 2ULL + 511) / 512, 4);  // sectors a FAT
    a += hex_text(2, 4);                                // the file's first cluster
    // File size rounded up to whole clusters; 0 when the cluster size is 0.
    a += hex_text(cluster_bytes ? (s.file_size + cluster_bytes - 1) / cluster_bytes : 0, 4);
    a += "10";  // FAT16
    a += hex_text(s.file_size, 8) + hex_text(c.clusters, 4);
    // Positions 1 to 24, the identity text, are left out, so only the hex figures are summed.
    return a + answer_checksum(a, 1, 24);
}

}  // namespace

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string hex_text(unsigned long long v, int digits) {
    char b[32];
    // Upper-case and zero-padded to at least the given digits. A larger value is printed in full,
    // not cut.
    std::snprintf(b, sizeof b, "%0*llX", digits, v);
    return b;
}

std::string answer_checksum(std::string_view text, std::size_t skip_from, std::size_t skip_to) {
    unsigned sum = 0;
    // Counts positions from 1 to match skip_from and skip_to. With skip_from of 0 nothing is
    // skipped.
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (skip_from > 0 && i >= skip_from && i <= skip_to)
            continue;
        // Characters that are not hex digits add 0. For "0A1F" the sum is 0 + 10 + 1 + 15 = 26,
        // which gives "1A".
        sum += static_cast<unsigned>(std::max(hex_digit(text[i - 1]), 0));
    }
    return hex_text(sum % 256, 2);
}

std::string status_answer(std::string_view command, const DeviceStatus& s) {
    if (command == "i")
        return s.version + '\r';
    if (command == "e") {
        std::string a;
        // Three pairs, or four when setting D is present: 6 or 8 characters before the checksum.
        for (int k = 0; k < (s.has_setting_d ? 4 : 3); ++k) a += hex_text(s.settings[k], 2);
        return a + answer_checksum(a);
    }
    if (command == "x") {
        std::string a;
        for (std::uint8_t n : s.error_counts) a += hex_text(n, 2);
        return a + answer_checksum(a);
    }
    if (command == "c") {
        const std::string a = fixed(s.key_code, 8) + fixed(s.options, 8);
        // Skipping positions 1 to 16 leaves nothing to sum, so this checksum is "00".
        return a + answer_checksum(a, 1, 16);
    }
    if (command == "r")
        return r_answer(s);
    if (command == "m")
        return m_answer(s);
    return {};
}

}  // namespace velko::sim
