/*
 * Checks the text formats of velko.ini and velkos.ini: how settings are written line by line with
 * CRLF endings, how they are read back, which damaged files are refused, and how a quoted list of
 * search terms is read within its limits. Most velko.ini tests split kDefaultsWithFolder into
 * lines with split_ini_lines, change one line, and join the lines again with "\r\n".
 * parse_velko_ini gives back something that tests false on failure. A Settings passed as its
 * second argument supplies the values for lines the file lacks or cannot give.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/velko_ini.h"
#include "settings/velkos_ini.h"

namespace velko {
namespace {

const std::string kDefaultsWithFolder =
    " 1 \r\n9600\r\nkein Drucker ausgew\xE4hlt\r\nkein font ausgew\xE4hlt\r\n 10 \r\n 10 \r\n"
    " 0 \r\n 3 \r\n 75 \r\n 5 \r\n 5 \r\nAutomat1\r\n13572468\r\nlES     \r\n"
    " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n/home/tech/karte\r\n/media/sd\r\n";

// The whole file is compared as one string, so any change in padding, line ending or line order
// fails here.
TEST(VelkoIni, DefaultsAreWrittenByteForByte) {
    Settings v;
    v.kartenordner = "/home/tech/karte";
    v.card_drive = "/media/sd";
    EXPECT_EQ(format_velko_ini(v), kDefaultsWithFolder);
}

// Only a non-negative number gets the leading blank; a minus sign takes its place, so -3 becomes
// "-3 ".
TEST(VelkoIni, IntegersHaveOneBlankBeforeNonNegativeNumbersAndOneAfter) {
    EXPECT_EQ(format_ini_int(0), " 0 ");
    EXPECT_EQ(format_ini_int(32767), " 32767 ");
    EXPECT_EQ(format_ini_int(-3), "-3 ");
}

// Comparing the formatted text of both Settings checks every field at once. The printer name is
// checked on its own so that a comma and backslashes are shown to stay inside the one line.
TEST(VelkoIni, ReadsBackWhatItWrites) {
    Settings v;
    v.comport = 3;
    v.baudrate = "4800";
    v.printer_name = "\\\\server\\Halle, Theke";
    v.font_name = "DejaVu Sans Mono";
    v.print_multicolumn = 1;
    v.binding_margin = -2;
    v.automatenbezeichnung = "@57\xA7";
    v.codebuchstaben = "LgSLKC  ";
    v.name_hall_no = 1;
    v.tolvaris_modus = true;
    v.kartenordner = "/mnt/karte";
    v.card_drive = "/media/sd";
    auto back = parse_velko_ini(format_velko_ini(v));
    ASSERT_TRUE(back);
    EXPECT_EQ(format_velko_ini(*back), format_velko_ini(v));
    EXPECT_EQ(back->printer_name, "\\\\server\\Halle, Theke");
}

struct BrokenFile {
    const char* what;
    // line indexes kDefaultsWithFolder's lines after subtracting one.
    int line;  // 1-based line replaced by the text
    const char* text;
};

class VelkoIniRejects : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(VelkoIniRejects, ABadValueInTheFirst18LinesFailsTheWholeFile) {
    auto lines = split_ini_lines(kDefaultsWithFolder);
    lines[GetParam().line - 1] = GetParam().text;
    std::string file;
    for (auto& l : lines) file += l + "\r\n";
    EXPECT_FALSE(parse_velko_ini(file)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, VelkoIniRejects,
                         ::testing::Values(BrokenFile{"letters", 5, "abc"},
                                           BrokenFile{"too big for 16 bits", 9, "40000"},
                                           BrokenFile{"empty number", 1, ""},
                                           BrokenFile{"number and text", 8, "3x"},
                                           BrokenFile{"flag not a number", 15, "ja"}));

// With only 18 lines, the device mode, card folder and card drive are all taken from the window
// argument.
TEST(VelkoIni, EighteenLinesAreEnoughAndTheRestKeepsWhatTheWindowHas) {
    auto lines = split_ini_lines(kDefaultsWithFolder);
    std::string file;
    for (int i = 0; i < 18; ++i) file += lines[i] + "\r\n";
    Settings window;
    window.tolvaris_modus = true;
    window.kartenordner = "/media/alt";
    window.card_drive = "/media/sd";
    auto v = parse_velko_ini(file, window);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->tolvaris_modus);
    EXPECT_EQ(v->kartenordner, "/media/alt");
    EXPECT_EQ(v->card_drive, "/media/sd");
}

// lines[18] is the 19th line, the device mode flag. An unreadable flag keeps the window's value,
// yet the card folder on the next line is still read from the file.
TEST(VelkoIni, AnUnreadableDeviceModeLineKeepsWhatTheWindowHas) {
    auto lines = split_ini_lines(kDefaultsWithFolder);
    lines[18] = "ja";
    std::string file;
    for (auto& l : lines) file += l + "\r\n";
    Settings window;
    window.tolvaris_modus = true;
    auto v = parse_velko_ini(file, window);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->tolvaris_modus);
    EXPECT_EQ(v->kartenordner, "/home/tech/karte");
}

// One line fewer than the required 18 fails the whole file.
TEST(VelkoIni, SeventeenLinesAreNot) {
    auto lines = split_ini_lines(kDefaultsWithFolder);
    std::string file;
    for (int i = 0; i < 17; ++i) file += lines[i] + "\r\n";
    EXPECT_FALSE(parse_velko_ini(file));
}

TEST(VelkoIni, ValuesAreTakenWithoutTheBlanksAroundThemAndTheOptionFieldIsEightLong) {
    // Lines end in "\r\n", in a bare "\n" or in a bare "\r", and all three split. Blanks around
    // the values are dropped, and the short "lES" is filled to eight with blanks.
    auto v = parse_velko_ini(
        "  2  \r\n 4800 \n printer \r font\r\n "
        "10\r\n10\r\n1\r\n3\r\n75\r\n5\r\n5\r\nAutomat1\r\n1234\r\nlES\r\n"
        "0\r\n0\r\n0\r\n0\r\n");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->comport, 2);
    EXPECT_EQ(v->baudrate, "4800");
    EXPECT_EQ(v->printer_name, "printer");
    EXPECT_EQ(v->codebuchstaben, "lES     ");
    // A field of nine characters keeps only its first eight.
    EXPECT_EQ(fit_option_field("LESLKCxyz"), "LESLKCxy");
}

// Found by fuzzing: a tab where the option field is cut was lost when the
// file was read again, and the field came back with a blank instead.
TEST(VelkoIni, TextsWithTabsAtTheirEdgesReadBackAsWritten) {
    // lines[2] is the printer name, and its edge tabs survive, so only blanks are trimmed.
    // lines[13] has ten characters; cutting to eight keeps "l4S   `" plus the first tab, which
    // must still be there after formatting and reading again.
    auto lines = split_ini_lines(kDefaultsWithFolder);
    lines[2] = "\tPDF\t";
    lines[13] = "l4S   `\t\tx";
    std::string file;
    for (auto& l : lines) file += l + "\r\n";
    const auto v = parse_velko_ini(file);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->printer_name, "\tPDF\t");
    EXPECT_EQ(v->codebuchstaben, "l4S   `\t");
    const auto back = parse_velko_ini(format_velko_ini(*v));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->printer_name, v->printer_name);
    EXPECT_EQ(back->codebuchstaben, v->codebuchstaben);
    EXPECT_EQ(format_velko_ini(*back), format_velko_ini(*v));
}

// Each entry is written between double quotes with CRLF, and commas and equals signs inside it are
// kept. An empty list and an empty file map onto each other.
TEST(VelkosIni, EntriesAreQuotedOnePerLine) {
    std::vector<std::string> entries = {"Bistro = ALPHA 7", "Eck, Bar = BETA, 9"};
    const std::string file = "\"Bistro = ALPHA 7\"\r\n\"Eck, Bar = BETA, 9\"\r\n";
    EXPECT_EQ(format_velkos_ini(entries), file);
    EXPECT_EQ(parse_velkos_ini(file), entries);
    EXPECT_EQ(format_velkos_ini({}), "");
    EXPECT_TRUE(parse_velkos_ini("").empty());
}

// read_velkos_ini stops at max_search_terms entries or at the first entry longer than
// max_search_term_length and sets cut. Entries after a too long one are dropped too, so the fourth
// case reads 2 of its 5 entries. An entry of exactly the maximum length is still taken.
TEST(VelkosIni, ReadForTheWindowAListStopsAtTheFirstEntryOverTheLimits) {
    auto entries_of = [](std::size_t n, std::size_t length) {
        std::string file;
        for (std::size_t i = 0; i < n; ++i) file += "\"" + std::string(length, 'a') + "\"\r\n";
        return file;
    };
    struct Case {
        std::string what, file;
        std::size_t read;
        bool cut;
    };
    const std::string long_entry = "\"" + std::string(max_search_term_length + 1, 'b') + "\"\r\n";
    for (const Case& c : {
             Case{"as many as allowed", entries_of(max_search_terms, 5), max_search_terms, false},
             Case{"one too many", entries_of(max_search_terms + 1, 5), max_search_terms, true},
             Case{"entries of the longest length", entries_of(3, max_search_term_length), 3, false},
             Case{"a too long third entry", entries_of(2, 5) + long_entry + entries_of(2, 5), 2,
                  true},
             Case{"an empty file", "", 0, false},
         }) {
        SCOPED_TRACE(c.what);
        const SearchTerms t = read_velkos_ini(c.file);
        EXPECT_EQ(t.entries.size(), c.read);
        EXPECT_EQ(t.cut, c.cut);
        const auto all = parse_velkos_ini(c.file);
        // std::equal over t.entries checks that the entries read are a prefix of everything
        // parse_velkos_ini finds.
        EXPECT_TRUE(std::equal(t.entries.begin(), t.entries.end(), all.begin()))
            << "the entries read are the file's first ones";
    }
}

// A double quote inside an entry is not escaped, so the entry reads back changed; the window
// refuses such terms for this reason.
TEST(VelkosIni, AnEntryWithADoubleQuoteDoesNotSurviveUnchanged) {
    auto back = parse_velkos_ini(format_velkos_ini({"Der \"Blaue\" = X"}));
    ASSERT_FALSE(back.empty());
    EXPECT_NE(back[0], "Der \"Blaue\" = X");
}

}  // namespace
}  // namespace velko
