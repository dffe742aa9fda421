#pragma once
// The Tolvaris's store of printouts: the file TOLVARI1.TLV on its memory card
// and what the card holds beside it.
//
// Stream of the store file (what "d" sends, and the file after its kind byte):
//   2048-byte header, then every printout, each ended by byte 4 (EOT) and
//   filled up to the end of its last 512-byte sector: the device appends to
//   the card a sector at a time. Characters 0-20 are stored as they are,
//   characters 21-234 as the byte 21 higher; byte 213 is filler and never
//   stands for a character.
// Header (the rest of the 2048 bytes is filler):
//   0   "TOLVARIS"   8   "01" (layout)   10  printouts, 4 decimal digits
//   14  bytes after the header, 8 hex digits
//   22  read-outs in all, 6 decimal digits   28  key code (8)   36  options (8)
// Card file, as a card reader sees TOLVARI1.TLV: one kind byte (0x00: the
// stream above; 0xFF: plain printouts, each ended by EOT, byte k of the file
// XOR ((k - 1) mod 255)), then the stream. The last printout ends with its EOT
// too, so the end of the data never depends on what a reader makes of the
// end of the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velko::sim {

constexpr std::size_t kStoreHeaderSize = 2048;
constexpr std::size_t kSectorSize = 512;
constexpr unsigned char kFillerByte = 213;
constexpr char kEot = '\x04';

// What the store can hold of a text: EOT, the character 192 (it would be the
// filler) and characters above 234 (no byte is left for them) become "?".
std::string storable_text(std::string_view text);
// One printout in the stream's form, with its EOT.
std::string encode_printout(std::string_view text);
// As it stands in the store: encoded, then filler to the end of the sector.
std::string stored_block(std::string_view text);

class CardStore {
  public:
    // A printout the device read from a gaming machine.
    void add(std::string_view text);
    // The printouts leave the store file but stay on the card as deleted ones.
    void delete_all();
    void count_readout() { ++readouts_; }  // a read-out that was not stored
    void set_readouts(int n) { readouts_ = n; }
    void set_code(std::string key_code, std::string options);

    const std::vector<std::string>& printouts() const { return printouts_; }
    const std::vector<std::string>& deleted() const { return deleted_; }
    int readouts() const { return readouts_; }

    std::string header() const;
    std::string stream() const;  // what "d" sends
    // TOLVARI1.TLV: its kind byte and the stream.
    std::size_t file_size() const { return 1 + kStoreHeaderSize + payload_size_; }
    std::string card_file() const;
    // The whole card as "s002" sends it: header, the printouts, the deleted
    // ones, filler up to the capacity (nothing is cut if they do not fit).
    std::string card_image(std::size_t capacity) const;
    std::size_t used_bytes() const { return file_size() + deleted_size_; }

  private:
    std::vector<std::string> printouts_;  // as stored: storable_text
    std::vector<std::string> deleted_;
    std::size_t payload_size_ = 0;
    std::size_t deleted_size_ = 0;
    int readouts_ = 0;
    std::string key_code_ = "        ";
    std::string options_ = "        ";
};

// A card file of kind "a": 0xFF, then the printouts, each ended by EOT, in
// the XOR form. The device never writes one; older ones are still around.
std::string scrambled_card_file(const std::vector<std::string>& printouts);

}  // namespace velko::sim
