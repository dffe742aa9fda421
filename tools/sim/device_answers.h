#pragma once
// The Tolvaris's answers to the status commands, position by position (from
// 1). Each ends with a checksum, except "i": every character read as one hex
// digit (others count 0), summed mod 256, two upper-case hex digits.
//
//  i  the version text, CR
//  e  base settings A, B, C and, if set, D as hex pairs; checksum (8 or 10)
//  x  1-120 an error counter for each code "00" to "59", hex pairs; checksum
//  c  1-8 key code, 9-16 option letters; checksum over nothing: "00"
//  r  1-2 card status (hex), 3-4 card error (hex), 5-8 printouts (decimal),
//     9-10 free memory in per cent, 11-16 read-outs in all, 17-20 deleted
//     printouts still on the card, 21-22 battery in per cent; 23-24 checksum
//  m  1-6 manufacturer, 7-12 product name, 13-14 revision, 15-22 serial
//     (hex), 23 month (hex), 24 year - 1997 (hex); then hex figures: 25-26 F
//     (cluster bytes / 256), 27-28 sectors a cluster, 29-32 reserved sectors,
//     33-34 FAT copies, 35-38 root entries, 39-46 sectors, 47-50 sectors a
//     FAT, 51-54 the store file's first cluster, 55-58 its clusters, 59-60
//     FAT type "10", 61-68 its size in bytes, 69-72 clusters N; 73-74 the
//     checksum of 25-72
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velko::sim {

// The card's identification and size as "m" reports them.
struct CardIdentity {
    std::string manufacturer = "000002";  // 6 characters
    std::string product = "TLVSIM";       // 6 characters
    std::string revision = "10";          // 2 characters
    std::uint32_t serial = 0x1A2B3C4Du;
    int month = 5;                       // 1-12
    int year = 2004;                     // 1997-2012
    std::uint8_t cluster_blocks = 0x04;  // F: a cluster holds F * 256 bytes
    std::uint16_t clusters = 0x0080;     // N: capacity F * 256 * N bytes

    std::size_t capacity() const {
        return static_cast<std::size_t>(cluster_blocks) * 256 * clusters;
    }
};

// What the status commands report, taken from the device when it answers.
struct DeviceStatus {
    std::string version;
    std::string key_code, options;  // 8 characters each
    std::array<std::uint8_t, 4> settings{};
    bool has_setting_d = true;
    std::array<std::uint8_t, 60> error_counts{};
    std::uint8_t card_status = 0, card_error = 0;
    long long printouts = 0, deleted = 0, readouts = 0;
    int battery_percent = 0;
    std::size_t file_size = 0;  // TOLVARI1.TLV
    CardIdentity card;
};

// The answer to "i", "e", "x", "c", "r" or "m"; empty for anything else.
std::string status_answer(std::string_view command, const DeviceStatus& s);

// The checksum of an answer text; positions from..to (from 1, inclusive) are
// left out.
std::string answer_checksum(std::string_view text, std::size_t skip_from = 0,
                            std::size_t skip_to = 0);

int hex_digit(char c);  // -1 for anything but 0-9, A-F, a-f
std::string hex_text(unsigned long long v, int digits);

}  // namespace velko::sim
