/*
 * Tests identify, which reads the printout time, machine name, machine number, hall number and
 * printout number from a printout's text. Each field is found by a marker, either ESC 'K' with a
 * field character or 'K' with two hex digits. The hex digits are the ASCII code of that character,
 * for example 26 for '&' (time) and 22 for '"' (name). For the machine name, identify falls back
 * to "name = terms" entries when the name field gives nothing.
 */
#include "archive/identify.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velko {
namespace {

const std::string esc = "\x1B";

// One printout as a VDAI machine sends it, CR LF line ends, every field once.
const std::string vdai_printout = "Spielautomat\r\n" + esc + "K& 05.12.06 14:30\r\n" + esc +
                                  "K\" SUPER GAME  \r\n" + esc + "K$ Geraete-Nr.     0815\r\n" +
                                  esc + "K# Halle-Nr.          3\r\n" + esc +
                                  "K% Ausdruck-Nr.    1234\r\n" + "Ende\r\n";

TEST(Identify, FindsEveryFieldOfAVdaiPrintout) {
    // The search entry's term occurs in the text, but the name field is non-empty and wins.
    const Identification id = identify(vdai_printout, {"Bistro = Spielautomat"});
    // Day.month.two-digit year hour:minute becomes "20", year, month, day, '_', hour, minute.
    EXPECT_EQ(id.printout_time, "20061205_1430");
    EXPECT_EQ(id.machine_name, "SUPER GAME");
    EXPECT_EQ(id.machine_no, "0815");
    EXPECT_EQ(id.hall_no, "3");
    EXPECT_EQ(id.printout_no, "1234");
}

TEST(Identify, TextWithoutMarkersGivesNothing) {
    // Without any marker every field is empty, and the empty search list adds nothing.
    const Identification id = identify("Kasse 12.34 EUR\n  \n", {});
    EXPECT_EQ(id.printout_time, "");
    EXPECT_EQ(id.printout_no, "");
    EXPECT_EQ(id.machine_name, "");
    EXPECT_EQ(id.machine_no, "");
    EXPECT_EQ(id.hall_no, "");
}

struct FieldCase {
    const char* what;
    std::string text;
    std::string expected;
};

class PrintoutTime : public testing::TestWithParam<FieldCase> {};
TEST_P(PrintoutTime, FollowsTheDateAndTimeRule) {
    EXPECT_EQ(identify(GetParam().text, {}).printout_time, GetParam().expected);
}
// The escape form wins over the hex form even when it comes later. The blank after the marker is
// optional, and seconds are ignored. Both dots and the colon must be there, and a text that ends
// before the minute is complete gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintoutTime,
    testing::Values(
        FieldCase{"escape form", esc + "K& 05.12.06 14:30\n", "20061205_1430"},
        FieldCase{"no blank after the marker", esc + "K&05.12.06 14:30\n", "20061205_1430"},
        FieldCase{"hex form", "Kopf\nK26 05.12.06 14:30\n", "20061205_1430"},
        FieldCase{"escape form wins although later",
                  "Kopf\nK26 01.01.99 00:00\n" + esc + "K& 05.12.06 14:30\n", "20061205_1430"},
        FieldCase{"seconds are not taken", esc + "K& 05.12.06 14:30:59\n", "20061205_1430"},
        FieldCase{"no colon", esc + "K& 05.12.06 1430\n", ""},
        FieldCase{"one dot only", esc + "K& 05.1206 14:30\n", ""},
        FieldCase{"minute cut off by the text's end", esc + "K& 05.12.06 14:3", ""},
        FieldCase{"year cut off by the text's end", esc + "K& 05.12.0", ""},
        FieldCase{"marker at the very end", "abc" + esc + "K&", ""}),
    test::CaseByIndex{});

class LastWord : public testing::TestWithParam<FieldCase> {};
TEST_P(LastWord, IsTheWordBeforeTheLineFeed) {
    EXPECT_EQ(identify(GetParam().text, {}).printout_no, GetParam().expected);
}
// printout_no is the run between the last blank and the line feed, with every CR right before the
// line feed dropped. A blank right before the line feed, or no line feed at all, gives "". In a
// hex line without a blank the value starts right after "K25". After an escape marker the next
// character is skipped even if it is the line feed, so the value comes from the next line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastWord,
    testing::Values(
        FieldCase{"number after blanks", esc + "K% Ausdruck-Nr.    1234\n", "1234"},
        FieldCase{"blank before the line feed", esc + "K% Ausdruck-Nr.    1234 \n", ""},
        FieldCase{"CR of a CR LF line end is dropped", esc + "K% Nr. 1234\r\nx\n", "1234"},
        FieldCase{"every CR before the line feed is dropped", esc + "K% Nr. 1234\r\r\n", "1234"},
        FieldCase{"no line feed", esc + "K% Nr. 1234", ""},
        FieldCase{"hex form", "a b\nK25 Nr. 77\n", "77"},
        FieldCase{"a line without blank stops where the value starts", "Kopf Zeile\nK251234\n",
                  "1234"},
        FieldCase{"the character after an escape marker is skipped", esc + "K%\nNr. 5\n", "5"}),
    test::CaseByIndex{});

TEST(Identify, MachineAndHallNumberUseTheLastWordRule) {
    // '$' and '#' map to 24 and 23 in the hex form and use the same last-word rule.
    const Identification id = identify("x\nK24 Nr.  0815\nK23 Halle 3\r\n", {});
    EXPECT_EQ(id.machine_no, "0815");
    EXPECT_EQ(id.hall_no, "3");
}

class MachineName : public testing::TestWithParam<FieldCase> {};
TEST_P(MachineName, RunsUpToTheFirstDoubleBlank) {
    EXPECT_EQ(identify(GetParam().text, {}).machine_name, GetParam().expected);
}
// The escape form skips one character after the marker, the hex form none, and the name runs up to
// the first double blank. With no double blank, or one right at the start after the skipped
// character, the name is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, MachineName,
    testing::Values(FieldCase{"two words", esc + "K\" SUPER GAME  \n", "SUPER GAME"},
                    FieldCase{"hex form starts right after the marker", "x\nK22MEGA  x\n", "MEGA"},
                    FieldCase{"no double blank", esc + "K\" SUPER GAME\n", ""},
                    FieldCase{"double blank right at the start", esc + "K\"   X\n", ""}),
    test::CaseByIndex{});

struct TermsCase {
    const char* what;
    std::vector<std::string> entries;
    std::string text;
    std::string expected;
};

class SearchTerms : public testing::TestWithParam<TermsCase> {};
TEST_P(SearchTerms, NameTheMachineWhenAllTermsOccur) {
    EXPECT_EQ(identify(GetParam().text, GetParam().entries).machine_name, GetParam().expected);
}
// An entry is "name = terms", with blanks in runs splitting the terms. Each term must occur
// anywhere in the text as written, so "7" matches inside "700" but "alpha" does not match "ALPHA".
// Entries are tried in order and the first whose terms all occur names the machine. An entry
// without terms or without '=' never matches, and a non-empty name field always wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchTerms,
    testing::Values(
        TermsCase{"both terms anywhere", {"Bistro = ALPHA 7"}, "ALPHA 700\n", "Bistro"},
        TermsCase{"one term missing", {"Bistro = ALPHA 7"}, "ALPHA\n", ""},
        TermsCase{"case matters", {"Bistro = ALPHA 7"}, "alpha 7\n", ""},
        TermsCase{"runs of blanks", {"  Bistro   =   ALPHA    7  "}, "7 ALPHA", "Bistro"},
        TermsCase{"first match wins", {"Erst = ALPHA", "Zweit = 7"}, "ALPHA 7", "Erst"},
        TermsCase{
            "later entry when the first fails", {"Erst = BETA", "Zweit = 7"}, "ALPHA 7", "Zweit"},
        TermsCase{"entry ending in =", {"Leer =", "Leer2 =   "}, "ALPHA", ""},
        TermsCase{"entry without =", {"Bistro ALPHA"}, "Bistro ALPHA", ""},
        TermsCase{"empty list", {}, "ALPHA", ""},
        TermsCase{"name field wins", {"Bistro = ALPHA"}, esc + "K\" SUPER  ALPHA", "SUPER"},
        TermsCase{"used when the name field is empty",
                  {"Bistro = ALPHA"},
                  esc + "K\"   ALPHA",
                  "Bistro"}),
    test::CaseByIndex{});

}  // namespace
}  // namespace velko
