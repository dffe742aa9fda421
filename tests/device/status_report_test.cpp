// The answers of the status commands read into values and log lines.
#include <gtest/gtest.h>

#include "device/status_report.h"

namespace velko {
namespace {

// One row per answer: whether it parses, the expected log line, and the expected marquee value.
struct SettingsCase {
    std::string answer;
    bool ok;
    std::string line;
    std::optional<int> marquee;
};

// Pairs are counted over the whole answer. Eight characters give four pairs, the last hidden, so
// three are shown. Nine give the same. Ten give five, four shown. Seven and eleven fail. The
// marquee is the third pair read as hex, 0x90. A non-hex pair like ZZ gives 0 while ok stays true.
TEST(SettingsAnswer, EightToTenCharactersArePairsTheLastTwoNotShown) {
    const SettingsCase cases[] = {
        {"7E3090A", false, "", std::nullopt},
        {"7E3090AB", true, "Einstellungen: 7E,30,90", 0x90},
        {"7E3090ABC", true, "Einstellungen: 7E,30,90", 0x90},
        {"7E3090ABCD", true, "Einstellungen: 7E,30,90,AB", 0x90},
        {"7E3090ABCDE", false, "", std::nullopt},
        {"7E30ZZABCD", true, "Einstellungen: 7E,30,ZZ,AB", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const SettingsReport r = read_settings_answer(c.answer);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.marquee, c.marquee);
    }
}

// The trailing CR is dropped. "V1" has only two characters and is rejected, like the empty answer.
TEST(VersionAnswer, LosesItsLastCharacterAndNeedsMoreThanTwo) {
    EXPECT_EQ(version_line("TOLVARIS 2.1\r"), "Version: TOLVARIS 2.1");
    EXPECT_EQ(version_line("V1"), std::nullopt);
    EXPECT_EQ(version_line(""), std::nullopt);
}

// The answer is sixty two-digit fields, 00 to 59, 120 characters. Cut into groups of ten, they
// give six lines whose labels carry the first and last field number of each group.
TEST(ErrorFieldsAnswer, TenFieldsALineWithTheGroupNumberAfterABlank) {
    std::string answer;
    for (int code = 0; code < 60; ++code) {
        char field[12];
        std::snprintf(field, sizeof field, "%02d", code);
        answer += field;
    }
    const auto lines = error_field_lines(answer);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Fehlercode  00.. 09 = 00,01,02,03,04,05,06,07,08,09");
    EXPECT_EQ(lines[5], "Fehlercode  50.. 59 = 50,51,52,53,54,55,56,57,58,59");
    // A short answer gives empty fields, not a crash.
    EXPECT_EQ(error_field_lines("0102")[0], "Fehlercode  00.. 09 = 01,02,,,,,,,,");
}

// The first eight characters are the key code and the next eight the option letters, blanks
// included; the trailing "00" is not checked here.
TEST(CodesAnswer, KeyCodeAndOptionLetters) {
    const CodesReport r = read_codes_answer("13572468lES     00");
    EXPECT_EQ(r.key_code, "13572468");
    EXPECT_EQ(r.codebuchstaben, "lES     ");
    EXPECT_EQ(r.line,
              "Schl\xFCsselcode im Tolvaris: 13572468 (wird nicht im Tolvaris gespeichert)");
}

// The answer splits as 00, 07 (errors), 0012 (read-outs of the current file), 80 (percent free),
// 001234 (total read-outs) and eight further characters. The printout count 12 is shown with a
// blank before it, as number_with_sign_place gives.
TEST(CardAnswer, StatusErrorCountMemoryAndReadOuts) {
    const CardReport r = read_card_answer("00070012800012340000000F");
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "MMC Fehler: 07", "MMC Ausleseanzahl der akt. Datei: 0012",
                           "MMC Freier Speicher: 80%", "MMC Gesamt Ausleseanzahl: 001234"}));
    EXPECT_EQ(r.ausdruckanzahl, 12);
    EXPECT_EQ(r.printouts_label, "Ausdrucke:  12");
    EXPECT_EQ(r.memory_label, "Speicher: 80% frei");
}

TEST(CardInfoAnswer, IdentificationFileSizeAndCapacity) {
    // Manufacturer, product, two unused, serial, month 5, year 1997 + 7;
    // F = 02, filler, file size 0x1F40, N = 0xF400.
    const std::string answer = std::string("000003") + "SD128 " + "--" + "12345678" + "5" + "7" +
                               "02" + std::string(34, '0') + "00001F40" + "F400" + "00";
    // 6+6+2+8+1+1+2+34+8+4+2 = 74. The length must be exact for the fixed offsets to land: 0x1F40
    // = 8000 bytes, 512 × 0xF400 = 31981568, year 1997 + 7 = 2004.
    ASSERT_EQ(answer.size(), 74u);
    const CardInfoReport r = read_card_info_answer(answer);
    EXPECT_EQ(r.dateigroesse, 8000);
    EXPECT_EQ(r.speicherplatz, 512.0 * 62464);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "MMC aktuelle Dateigr\xF6\xDF"
                           "e:  8000 Byte",
                           "MMC Speicherplatz:  31981568 Byte", "MMC Hersteller-Nr: 000003",
                           "MMC Produktname: SD128 ", "MMC Produkt-Serien-Nr: 12345678",
                           "MMC Produkt-Herstellungsdatum:  5. 2004"}));
}

struct StatusCase {
    std::string code;
    CardClass card_class;
    std::string text;
    Rgb colour;
};

// The cases put M1 (red) from 01 to 34 and M2 (magenta) from 35 to 59. 00, FF, 5A and the non-hex
// "zz" all count as ready (green). A blank table text leaves two spaces after the colon.
TEST(CardStatus, ReadyM1AndM2ByTheCode) {
    std::array<std::string, 101> texts;
    texts.fill(" ");
    texts[53] = "Karte voll";   // code 0x34 = 52
    texts[54] = "Karte fehlt";  // code 0x35 = 53
    const StatusCase cases[] = {
        {"00", CardClass::ready, "betriebsbereit (00)", kGreen},
        {"FF", CardClass::ready, "betriebsbereit (FF)", kGreen},
        {"5A", CardClass::ready, "betriebsbereit (5A)", kGreen},
        {"zz", CardClass::ready, "betriebsbereit (zz)", kGreen},
        {"01", CardClass::m1, "Fehler: 01 (M1):  ", kRed},
        {"34", CardClass::m1, "Fehler: 34 (M1): Karte voll", kRed},
        {"35", CardClass::m2, "Fehler: 35 (M2): Karte fehlt", kMagenta},
        {"59", CardClass::m2, "Fehler: 59 (M2):  ", kMagenta},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Only the first two characters vary; the tail is the card answer from the test above.
        const CardStatus s = card_status(c.code + "000012800012340000000F", texts);
        EXPECT_EQ(s.card_class, c.card_class);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.colour, c.colour);
    }
}

// Integers and doubles alike get a blank where a minus would go. A double prints without a
// fraction, even at 4294967295.
TEST(NumbersInTheLog, HaveABlankWhereASignWouldStand) {
    EXPECT_EQ(number_with_sign_place(12LL), " 12");
    EXPECT_EQ(number_with_sign_place(-3LL), "-3");
    EXPECT_EQ(number_with_sign_place(0.0), " 0");
    EXPECT_EQ(number_with_sign_place(4294967295.0), " 4294967295");
}

}  // namespace
}  // namespace velko
