/*
 * Checks how text becomes card bytes: each character is raised by 21, EOT 04 ends a printout,
 * filler D5 pads the sector, and characters with no byte of their own become '?'. A store is built
 * through set_readouts, set_code and add (and delete_all), and then read back as its 2048-byte
 * header, its stream, a card image that also keeps the deleted printouts, and the two card-file
 * kinds. The two helpers build the expected bytes.
 */
#include "sim/device_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace velko::sim {
namespace {

std::string bytes(std::initializer_list<unsigned> v) {
    std::string s;
    for (unsigned b : v) s += static_cast<char>(b);
    return s;
}

// The rest of a 512-byte sector after n bytes: filler.
std::string filler_after(std::size_t n) {
    // n must be at most 512; a larger n makes the size wrap around, and the string constructor
    // throws.
    return std::string(512 - n, '\xD5');
}

// Worked values: 'A' 41 + 21 = 56; ESC 1B gives 30 and 'K' 4B gives 60; C0 + 21 would be D5, the
// filler; FC + 21 does not fit in a byte; both become '?' (3F + 21 = 54), as does an EOT inside
// the text.
TEST(DeviceStoreEncoding, EachCharacterHasTheByteThePcDecodes) {
    struct Case {
        std::string what, text, encoded;
    };
    const std::vector<Case> cases = {
        {"letters 21 higher", "AB", bytes({0x56, 0x57, 0x04})},
        {"line ends as they are", "\n\r", bytes({0x0A, 0x0D, 0x04})},
        {"ESC of a field marker 21 higher", "\x1BK", bytes({0x30, 0x60, 0x04})},
        {"code 21 becomes byte 42", "\x15", bytes({0x2A, 0x04})},
        {"code 234 becomes byte 255", "\xEA", bytes({0xFF, 0x04})},
        {"code 192 would be the filler: ?", "\xC0", bytes({0x54, 0x04})},
        {"u umlaut has no byte: ?", "T\xFCr", bytes({0x69, 0x54, 0x87, 0x04})},
        {"an EOT inside would split it: ?",
         "A\x04"
         "B",
         bytes({0x56, 0x54, 0x57, 0x04})},
    };
    for (const Case& k : cases) EXPECT_EQ(encode_printout(k.text), k.encoded) << k.what;
}

// 40 earlier read-outs plus one for each added printout gives the 42 in the header.
CardStore two_printouts() {
    CardStore s;
    s.set_readouts(40);
    s.set_code("13572468", "lES     ");
    s.add("AB");
    s.add("C\n");
    return s;
}

// 00000400 is 1024, two sectors, because each short printout takes a sector of its own.
TEST(DeviceStore, TheHeaderIs2048BytesWithTheFiguresAndThenFiller) {
    const std::string h = two_printouts().header();
    ASSERT_EQ(h.size(), 2048u);
    // Layout, count, two sectors of printouts (hex 400), 42 read-outs, key
    // code, options.
    EXPECT_EQ(h.substr(0, 44),
              std::string("TOLVARIS01") + "0002" + "00000400" + "000042" + "13572468" + "lES     ");
    EXPECT_EQ(h.substr(44), std::string(2048 - 44, '\xD5'));
}

TEST(DeviceStore, EachPrintoutIsEndedByEotAndFillsItsLastSectorWithFiller) {
    const CardStore s = two_printouts();
    EXPECT_EQ(s.stream().substr(2048), bytes({0x56, 0x57, 0x04}) + filler_after(3) +
                                           bytes({0x58, 0x0A, 0x04}) + filler_after(3));
    // One kind byte, the header and two sectors.
    EXPECT_EQ(s.file_size(), 1u + 2048 + 1024);
}

TEST(DeviceStore, APrintoutOfMoreThanASectorTakesTheNextOneToo) {
    // 511 characters and the EOT fill the sector exactly, with no filler; one character more
    // pushes the EOT into a second sector, which is then filled with 511 filler bytes.
    EXPECT_EQ(stored_block(std::string(511, 'A')), std::string(511, 'V') + "\x04");
    EXPECT_EQ(stored_block(std::string(512, 'A')),
              std::string(512, 'V') + "\x04" + filler_after(1));
}

TEST(DeviceStore, DeletedPrintoutsLeaveTheFileButNotTheCard) {
    CardStore s = two_printouts();
    s.delete_all();
    s.add("D");
    EXPECT_EQ(s.stream().substr(2048), bytes({0x59, 0x04}) + filler_after(2));
    EXPECT_EQ(s.stream().substr(10, 4), "0001");
    const std::string card = s.card_image(4096);
    ASSERT_EQ(card.size(), 4096u);
    // On the card the live printout comes first, then the deleted ones in their old order, then
    // filler up to the size asked for.
    EXPECT_EQ(card.substr(2048), bytes({0x59, 0x04}) + filler_after(2) + bytes({0x56, 0x57, 0x04}) +
                                     filler_after(3) + bytes({0x58, 0x0A, 0x04}) + filler_after(3) +
                                     std::string(512, '\xD5'));
    // A size below what the data needs does not cut the data: the image keeps the header and all
    // three sectors.
    EXPECT_EQ(s.card_image(100).size(), 2048u + 3 * 512) << "a small card does not cut the data";
}

TEST(DeviceCardFile, KindDIsAZeroByteAndTheStream) {
    const CardStore s = two_printouts();
    const std::string f = s.card_file();
    ASSERT_EQ(f.size(), s.file_size());
    EXPECT_EQ(f[0], '\0');
    EXPECT_EQ(f.substr(1, 10), "TOLVARIS01");
    EXPECT_EQ(f.substr(2049), bytes({0x56, 0x57, 0x04}) + filler_after(3) +
                                  bytes({0x58, 0x0A, 0x04}) + filler_after(3));
}

// In the scrambled kind the text is stored raw, without the 21 and without a header. File byte i
// (counting from 1) is XORed with (i - 1) mod 255, so index j in the string uses j mod 255: the
// EOT at index 301 uses 46.
TEST(DeviceCardFile, KindAIs0xFFAndEachByteXorItsPositionLessOneMod255) {
    // File byte 2 ("A") XOR 1, byte 3 ("B") XOR 2, the EOT XOR 3.
    EXPECT_EQ(scrambled_card_file({"AB"}), bytes({0xFF, 0x40, 0x40, 0x07}));
    // File byte 256 is XORed with 0 and byte 257 with 1 again.
    const std::string f = scrambled_card_file({std::string(300, 'x')});
    ASSERT_EQ(f.size(), 1u + 300 + 1);
    EXPECT_EQ(f[255], 'x');
    EXPECT_EQ(f[256], 'x' ^ 1);
    EXPECT_EQ(static_cast<unsigned char>(f[301]), 0x04 ^ (301 % 255));
}

}  // namespace
}  // namespace velko::sim
