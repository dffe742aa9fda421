/*
 * Builds the byte images of the device's store. Each printout is first made storable, then shifted
 * into the stream's byte form, ended by EOT and filled to whole sectors. CardStore keeps the live
 * and the deleted texts with their stored sizes, so the header, the stream, the card file and the
 * full card image can be rebuilt from them whenever asked.
 */
#include "sim/device_store.h"

#include <algorithm>
#include <cstdio>

namespace velko::sim {
namespace {

constexpr unsigned kShift = 21;
// 234: any character above this would be shifted past 255.
constexpr unsigned kHighestStorable = 255 - kShift;

std::string fixed_decimal(long long v, int digits) {
    char b[32];
    // Negative values print as zeros.
    std::snprintf(b, sizeof b, "%0*lld", digits, std::max(v, 0LL));
    return std::string(b).substr(0, static_cast<std::size_t>(digits));
}

std::string fixed_hex(unsigned long long v, int digits) {
    char b[32];
    std::snprintf(b, sizeof b, "%0*llX", digits, v);
    return b;
}

std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

}  // namespace

std::string storable_text(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        // 192 goes because 192 + 21 is the filler 213. EOT goes because characters below 21 are
        // stored unshifted and EOT ends a printout.
        if (ch == kEot || c + kShift == kFillerByte || c > kHighestStorable)
            ch = '?';
    }
    return out;
}

std::string encode_printout(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (char ch : storable_text(text)) {
        const auto c = static_cast<unsigned char>(ch);
        // For example 'A' (65) becomes byte 86, while a tab (9) stays 9.
        out += c < kShift ? ch : static_cast<char>(c + kShift);
    }
    return out + kEot;
}

std::string stored_block(std::string_view text) {
    std::string block = encode_printout(text);
    // Rounded up to whole sectors: 600 encoded bytes take 2 sectors, followed by 424 filler bytes.
    const std::size_t sectors = (block.size() + kSectorSize - 1) / kSectorSize;
    block.resize(sectors * kSectorSize, static_cast<char>(kFillerByte));
    return block;
}

void CardStore::add(std::string_view text) {
    printouts_.push_back(storable_text(text));
    // The size is taken from the text as kept, so it matches exactly what stream() appends for it.
    payload_size_ += stored_block(printouts_.back()).size();
    ++readouts_;
}

void CardStore::delete_all() {
    deleted_.insert(deleted_.end(), printouts_.begin(), printouts_.end());
    // Only the texts and their sizes move; the read-out count is left as it is.
    deleted_size_ += payload_size_;
    printouts_.clear();
    payload_size_ = 0;
}

void CardStore::set_code(std::string key_code, std::string options) {
    key_code_ = padded(std::move(key_code), 8);
    options_ = padded(std::move(options), 8);
}

std::string CardStore::header() const {
    std::string h = "TOLVARIS01";
    h += fixed_decimal(static_cast<long long>(printouts_.size()), 4);
    h += fixed_hex(payload_size_, 8);
    h += fixed_decimal(readouts_, 6);
    h += key_code_ + options_;
    // The fields fill 44 bytes; filler pads the rest up to 2048.
    h.resize(kStoreHeaderSize, static_cast<char>(kFillerByte));
    return h;
}

std::string CardStore::stream() const {
    std::string s = header();
    s.reserve(kStoreHeaderSize + payload_size_);
    for (const std::string& p : printouts_) s += stored_block(p);
    return s;
}

std::string CardStore::card_file() const {
    return std::string(1, '\0') + stream();
}

std::string CardStore::card_image(std::size_t capacity) const {
    std::string s = stream();
    for (const std::string& p : deleted_) s += stored_block(p);
    // An image already longer than the capacity is returned whole.
    if (s.size() < capacity)
        s.resize(capacity, static_cast<char>(kFillerByte));
    return s;
}

std::string scrambled_card_file(const std::vector<std::string>& printouts) {
    std::string file(1, '\xFF');
    for (const std::string& p : printouts) {
        for (char ch : p) {
            // The kind byte is position 1, so the first printout byte is XORed with 1; at position
            // 256 the key wraps to 0. These texts skip storable_text.
            const std::size_t k = file.size() + 1;  // position in the file, from 1
            file += static_cast<char>(static_cast<unsigned char>(ch) ^ ((k - 1) % 255));
        }
        const std::size_t k = file.size() + 1;
        file += static_cast<char>(kEot ^ ((k - 1) % 255));
    }
    return file;
}

}  // namespace velko::sim
