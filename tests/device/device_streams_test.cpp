// The device's streams split into printouts, and the card's store file.
#include <gtest/gtest.h>

#include <vector>

#include "device/device_streams.h"
#include "support/case_names.h"

namespace velko {
namespace {

// Collects each printout passed to the callback. It also checks that the count returned equals the
// number of printouts delivered.
std::vector<std::string> split(const std::string& stream, StreamKind kind) {
    std::vector<std::string> out;
    const int n =
        split_device_stream(stream, kind, [&](std::string_view p) { out.emplace_back(p); });
    EXPECT_EQ(n, static_cast<int>(out.size()));
    return out;
}

// A printout as the device stores it: each character + 21.
std::string encoded(const std::string& text) {
    std::string e;
    // The cast through unsigned char keeps bytes above 127 from going negative before the 21 is
    // added. For example, 'K' (75) is stored as 96.
    for (char c : text) e += static_cast<char>(static_cast<unsigned char>(c) + 21);
    return e;
}

// Download and reconstruction streams start with a 2048-character header that is never part of a
// printout.
const std::string kHeader(2048, 'H');
// k26 is long enough to stand as a printout of its own. k25 is one short, so the cases below carry
// it into the next printout.
const std::string k26 = "Kasse gesamt 1234,50 EUR!!";  // 26 characters
const std::string k25 = k26.substr(0, 25);

struct SplitCase {
    const char* what;
    StreamKind kind;
    std::string stream;
    std::vector<std::string> printouts;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesThePrintoutsOfTheStream) {
    EXPECT_EQ(split(GetParam().stream, GetParam().kind), GetParam().printouts) << GetParam().what;
}

// In a download stream, both byte 4 and byte 25 end a printout, and 0xD5 filler is skipped. Bytes
// up to 20 stand for themselves, and higher bytes lose 21: 0x15 becomes 0 and 0xFF becomes 234.
// Reconstruction and readout streams differ in how the last piece ends. Readout has no header, and
// there 20 characters are already carried.
INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    ::testing::Values(
        SplitCase{"2048 characters are only a header", StreamKind::download, kHeader, {}},
        SplitCase{"2049: the last ends the stream", StreamKind::download, kHeader + "X", {}},
        SplitCase{"EOT as byte 4",
                  StreamKind::download,
                  kHeader + encoded(k26) + "\x04" + encoded(k26) + "\x04",
                  {k26, k26}},
        SplitCase{"EOT as byte 25",
                  StreamKind::download,
                  kHeader + encoded(k26) + "\x19" + encoded(k26) + "\x19",
                  {k26, k26}},
        SplitCase{"filler never reaches a printout",
                  StreamKind::download,
                  kHeader + "\xD5" + encoded("Kasse gesamt") + "\xD5\xD5" +
                      encoded(" 1234,50 EUR!!") + "\x04",
                  {k26}},
        SplitCase{"byte 21 is code 0, byte 255 code 234",
                  StreamKind::download,
                  kHeader + encoded(k25) + "\x15\xFF" + "\x04",
                  {k25 + std::string("\x00\xEA", 2)}},
        SplitCase{"bytes up to 20 stand for themselves",
                  StreamKind::download,
                  kHeader + encoded(k25) + "\x0A\x0D\x04",
                  {k25 + "\n\r"}},
        SplitCase{"25 characters are carried into the next",
                  StreamKind::download,
                  kHeader + encoded(k25) + "\x04" + encoded(k26) + "\x04",
                  {k25 + k26}},
        SplitCase{"a short last piece is dropped",
                  StreamKind::download,
                  kHeader + encoded(k26) + "\x04" + encoded("kurz") + "\x04",
                  {k26}},
        SplitCase{"the last byte ends a printout and is not part of it",
                  StreamKind::reconstruction,
                  kHeader + encoded(k26) + "Z",
                  {k26}},
        SplitCase{"a stream ending in filler keeps its last printout",
                  StreamKind::reconstruction,
                  kHeader + encoded(k26) + "\xD5\xD5",
                  {k26}},
        SplitCase{"filler after the last EOT adds nothing",
                  StreamKind::reconstruction,
                  kHeader + encoded(k26) + "\x04" + std::string(500, '\xD5'),
                  {k26}},
        SplitCase{"a: plain text, EOT between",
                  StreamKind::readout,
                  "Kasse gesamt 1234,50 EUR\x04"
                  "Spiele 4711 heute gesamt\x04",
                  {"Kasse gesamt 1234,50 EUR", "Spiele 4711 heute gesamt"}},
        SplitCase{"a: without EOT the last character is dropped",
                  StreamKind::readout,
                  "Kasse gesamt 1234,50 EURX",
                  {"Kasse gesamt 1234,50 EUR"}},
        SplitCase{"a: 20 characters are carried",
                  StreamKind::readout,
                  "01234567890123456789\x04"
                  "ABCDEFGHIJKLMNOPQRSTU\x04",
                  {"01234567890123456789ABCDEFGHIJKLMNOPQRSTU"}},
        SplitCase{"a: 213 is a character there, no header",
                  StreamKind::readout,
                  "\xD5"
                  "bersicht Kasse gesamt 1234\x04",
                  {"\xD5"
                   "bersicht Kasse gesamt 1234"}}),
    test::CaseByWhat{});

// A leading 0xFF marks a scrambled readout file. The byte at index i is XORed with i, so index 1
// is masked with 1 and index 2 with 2. The marker is dropped and a byte 4 is appended.
TEST(CardFile, AScrambledFileIsKindAAndUnmaskedFromItsSecondByte) {
    const std::string file = {'\xFF', static_cast<char>(0x41 ^ 1), static_cast<char>(0x42 ^ 2)};
    const CardFile f = read_card_file(file);
    EXPECT_EQ(f.kind, StreamKind::readout);
    EXPECT_TRUE(f.scrambled);
    EXPECT_EQ(f.data, std::string("AB\x04"));
}

// Index i is masked with i % 255, so index 255 is masked with 0 and the cycle restarts. The 258
// data bytes are the 257 unmasked bytes plus the appended byte 4.
TEST(CardFile, TheMaskStartsAgainAfter255) {
    std::string file(1, '\xFF');
    for (int k = 2; k <= 258; ++k) file += static_cast<char>('x' ^ ((k - 1) % 255));
    const CardFile f = read_card_file(file);
    ASSERT_EQ(f.data.size(), 258u);
    EXPECT_EQ(f.data.substr(0, 257), std::string(257, 'x'));
    // File position 257 is masked with 1 again, not with 0.
    EXPECT_EQ(static_cast<unsigned char>(file[256]), 'x' ^ 1);
}

// A leading 0 marks a download file. All 2049 bytes are handed on, and, as in the "2049" split
// case, they give no printout.
TEST(CardFile, ADFileOf2049BytesIsHandedOnAndGivesNoPrintout) {
    const std::string file = std::string(1, '\0') + std::string(2048, 'H');
    const CardFile f = read_card_file(file);
    EXPECT_EQ(f.kind, StreamKind::download);
    EXPECT_FALSE(f.no_printouts);
    EXPECT_EQ(f.data.size(), 2049u);
    EXPECT_TRUE(split(f.data, f.kind).empty());
}

// Exactly 2048 zero bytes are the empty card. It is flagged as having no printouts, and nothing is
// handed on.
TEST(CardFile, ADFileOf2048BytesHasNoPrintouts) {
    const CardFile f = read_card_file(std::string(2048, '\0'));
    EXPECT_TRUE(f.no_printouts);
    EXPECT_TRUE(f.data.empty());
}

// The second printout has no closing byte 4 in the file, yet both come out whole.
TEST(CardFile, ADFileGivesItsPrintouts) {
    const std::string file = std::string(1, '\0') + kHeader + encoded(k26) + "\x04" + encoded(k26);
    const CardFile f = read_card_file(file);
    EXPECT_EQ(split(f.data, f.kind), (std::vector<std::string>{k26, k26}));
}

TEST(CardFile, AnEmptyFileHandsOnNothing) {
    // An empty file gives empty data rather than an error.
    const CardFile f = read_card_file("");
    EXPECT_TRUE(f.data.empty());
}

}  // namespace
}  // namespace velko
