/*
 * Tests the printout generator against rules its output must keep: euro amounts, text that depends
 * only on the recipe, an exact chosen length ending in a line end, none of a set of line-steering
 * bytes, lines of at most 24 columns, sections picked by the option field, and three marker forms.
 * A round trip through identify checks that the marked fields read back as the generator reports
 * them. The last test checks that a latest time dates the printout within the 28 days before it
 * and changes no other byte.
 */
#include "sim/printout_generator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <vector>

#include "archive/identify.h"

namespace velko::sim {
namespace {

TEST(EuroText, GroupsThousandsWithDotsAndUsesADecimalComma) {
    // Each pair is cents and the expected text: 123450 splits into 1234 euro and 50 cents, and
    // 1234 gets a dot before its last three digits. The minus sign stands in front of the whole
    // amount.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0,00 EUR"},
        {5, "0,05 EUR"},
        {123450, "1.234,50 EUR"},
        {99999, "999,99 EUR"},
        {100000000, "1.000.000,00 EUR"},
        {-250, "-2,50 EUR"},
    };
    for (const auto& [cents, text] : cases) EXPECT_EQ(euro_text(cents), text) << cents;
}

TEST(PrintoutGenerator, TheSameSeedGivesTheSamePrintoutAndAnotherSeedAnother) {
    PrintoutRecipe a;
    a.seed = 42;
    PrintoutRecipe b = a;
    b.seed = 43;
    // Two runs of one recipe must match byte for byte, so nothing outside the recipe may change
    // the text between calls.
    EXPECT_EQ(generate_printout(a).text, generate_printout(a).text);
    EXPECT_NE(generate_printout(a).text, generate_printout(b).text);
}

TEST(PrintoutGenerator, AChosenLengthIsMetExactlyAndTheTextStillEndsWithALineEnd) {
    // Even the smallest length, 30, must end in a complete line end after the cut.
    for (std::size_t length : {30u, 100u, 777u, 5000u, 40000u}) {
        for (bool crlf : {false, true}) {
            PrintoutRecipe recipe;
            recipe.length = length;
            recipe.crlf = crlf;
            const std::string text = generate_printout(recipe).text;
            ASSERT_EQ(text.size(), length) << length;
            EXPECT_EQ(text.back(), '\n');
            if (crlf) {
                // With crlf the text ends in the two-byte pair, so the cut never leaves a lone
                // line feed.
                EXPECT_EQ(text[text.size() - 2], '\r');
            }
        }
    }
}

TEST(PrintoutGenerator, NeverSendsTheBytesThatSteerTheLine) {
    // Fifty seeds of 3000 bytes each, with the option field "LGSLKC  ", give a forbidden byte many
    // chances to show up.
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        PrintoutRecipe recipe;
        recipe.seed = seed;
        recipe.length = 3000;
        recipe.options = "LGSLKC  ";
        const std::string text = generate_printout(recipe).text;
        for (char c : {'\x00', '\x01', '\x05', '\x11', '\x16', '@'})
            EXPECT_EQ(text.find(c), std::string::npos) << "seed " << seed << " byte " << int(c);
    }
}

// Lines as the receipt printer prints them: the marker bytes take no room.
std::vector<std::string> printed_lines(std::string text) {
    // A marker is ESC, 'K' and the one byte after it, so three bytes go. The search starts over
    // because each erase shifts the text.
    for (std::size_t p; (p = text.find("\x1BK")) != std::string::npos;) text.erase(p, 3);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Dropping the carriage return lets CRLF and LF printouts be measured alike.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(PrintoutGenerator, EveryLineFitsTheTwentyFourColumnPrinter) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        PrintoutRecipe recipe;
        recipe.seed = seed;
        recipe.options = "LGSLKC  ";
        recipe.length = 2500;
        // Even seeds use CRLF and odd seeds LF.
        recipe.crlf = seed % 2 == 0;
        for (const std::string& line : printed_lines(generate_printout(recipe).text))
            EXPECT_LE(line.size(), 24u) << "seed " << seed << ": " << line;
    }
}

TEST(PrintoutGenerator, TheOptionFieldPicksTheSections) {
    struct Case {
        std::string options;
        std::vector<std::string> present, absent;
    };
    // For example, "lES" prints Muenzen but "leS" does not, though both keep EINSAETZE and
    // Statistik. Only "LE LKC  " brings the copy banner, the checksum and the counter-cleared
    // line.
    const std::vector<Case> cases = {
        {"lES     ", {"EINSAETZE", "Muenzen", "KASSE", "Statistik"}, {"GEWINNE", "KOPIE"}},
        {"leS     ", {"EINSAETZE", "Statistik"}, {"Muenzen", "GEWINNE"}},
        {"lG      ", {"GEWINNE", "Sonderspiele", "KASSE"}, {"EINSAETZE", "Statistik"}},
        {"l       ", {"EINSAETZE", "GEWINNE", "KASSE"}, {"Statistik", "Zaehler geloescht"}},
        {"LE LKC  ",
         {"Letzte Kassierungen", "*** KOPIE ***", "Checksumme", "Zaehler geloescht"},
         {"Statistik"}},
    };
    for (const Case& c : cases) {
        PrintoutRecipe recipe;
        recipe.options = c.options;
        const std::string text = generate_printout(recipe).text;
        for (const auto& s : c.present)
            EXPECT_NE(text.find(s), std::string::npos) << '"' << c.options << "\" lacks " << s;
        for (const auto& s : c.absent)
            EXPECT_EQ(text.find(s), std::string::npos) << '"' << c.options << "\" has " << s;
    }
}

TEST(PrintoutGenerator, EscapeMarkersSitAtTheStartOfTheirLines) {
    PrintoutRecipe recipe;
    recipe.seed = 7;
    recipe.machine_name = "SUPER GAME";
    const Printout p = generate_printout(recipe);
    const std::string& t = p.text;
    // The name marker '"' is followed by a space and the padded name. The machine number closes
    // its own line after a space.
    EXPECT_NE(t.find("\x1BK\" SUPER GAME  "), std::string::npos);
    EXPECT_NE(t.find(" " + p.machine_no + "\n"), std::string::npos);
    const std::size_t time_at = t.find("\x1BK& ");
    ASSERT_NE(time_at, std::string::npos);
    // 20YYMMDD_hhmm comes from the line "DD.MM.YY hh:mm".
    const std::string line = t.substr(time_at + 4, 14);
    EXPECT_EQ(line, p.time.substr(6, 2) + "." + p.time.substr(4, 2) + "." + p.time.substr(2, 2) +
                        " " + p.time.substr(9, 2) + ":" + p.time.substr(11, 2));
}

TEST(PrintoutGenerator, HexadecimalMarkersTakeTheLineFeedOfTheLineBefore) {
    PrintoutRecipe recipe;
    recipe.markers = MarkerForm::hexadecimal;
    recipe.crlf = true;
    const Printout p = generate_printout(recipe);
    // In this form no ESC byte is sent. The marker byte is spelled as two hex digits after K, so
    // '"' becomes K22 and '&' K26, and each must come straight after a CRLF.
    EXPECT_EQ(p.text.find('\x1B'), std::string::npos);
    for (const char* m : {"\r\nK22SUPER GAME  ", "\r\nK24", "\r\nK23", "\r\nK25", "\r\nK26"})
        EXPECT_NE(p.text.find(m), std::string::npos) << m;
}

TEST(PrintoutGenerator, WithoutMarkersTheFactsArePrintedPlain) {
    PrintoutRecipe recipe;
    recipe.markers = MarkerForm::none;
    const Printout p = generate_printout(recipe);
    EXPECT_EQ(p.text.find('\x1B'), std::string::npos);
    // No line may start with a hexadecimal marker either, yet the machine name is still printed.
    EXPECT_EQ(p.text.find("\nK2"), std::string::npos);
    EXPECT_NE(p.text.find("SUPER GAME"), std::string::npos);
}

// The program's own identification finds what the machine says it marked.
TEST(PrintoutGenerator, TheProgramIdentifiesTheMarkedFields) {
    // Both marked forms and several seeds are read back by identify, with an empty-braced second
    // argument.
    for (MarkerForm form : {MarkerForm::escape, MarkerForm::hexadecimal}) {
        for (std::uint32_t seed : {1u, 2u, 99u}) {
            PrintoutRecipe recipe;
            recipe.seed = seed;
            recipe.markers = form;
            recipe.machine_name = "MEGA STAR 2";
            const Printout p = generate_printout(recipe);
            const Identification id = identify(p.text, {});
            EXPECT_EQ(id.printout_time, p.time) << seed;
            EXPECT_EQ(id.printout_no, p.printout_no) << seed;
            EXPECT_EQ(id.machine_name, "MEGA STAR 2") << seed;
            EXPECT_EQ(id.machine_no, p.machine_no) << seed;
            EXPECT_EQ(id.hall_no, p.hall_no) << seed;
        }
    }
}

TEST(PrintoutGenerator, AGivenPrintoutNumberIsPrinted) {
    PrintoutRecipe recipe;
    recipe.printout_no = 1234;
    const Printout p = generate_printout(recipe);
    EXPECT_EQ(p.printout_no, "1234");
    // The number follows the label and seven spaces, on the line opened by the '%' marker.
    EXPECT_NE(p.text.find("\x1BK% Ausdruck-Nr." + std::string(7, ' ') + "1234\n"),
              std::string::npos);
}

}  // namespace
}  // namespace velko::sim

namespace velko::sim {
namespace {

// "Recent" printouts: within four weeks before the given time, across month
// and year ends, and otherwise the printout of the same seed.
using Minutes = std::chrono::sys_time<std::chrono::minutes>;

// Builds a minute-precision time point from the calendar fields, so subtracting std::chrono::days
// crosses month and year ends.
Minutes minutes_of(const MachineTime& t) {
    using namespace std::chrono;
    return sys_days{year{t.year} / t.month / t.day} + hours{t.hour} + minutes{t.minute};
}

// As the printout's time: 20YYMMDD_hhmm.
std::string stamp(Minutes m) {
    using namespace std::chrono;
    // Flooring to days gives midnight, and the minutes left split into hours and minutes: 450
    // gives 07 and 30.
    const sys_days d = floor<days>(m);
    const year_month_day ymd{d};
    const auto in_day = (m - d).count();
    char b[64];
    std::snprintf(b, sizeof b, "%04d%02u%02u_%02d%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(in_day / 60), static_cast<int>(in_day % 60));
    return b;
}

TEST(PrintoutGenerator, ARecentPrintoutIsDatedWithinFourWeeksBeforeTheLatestTime) {
    // 2027-01-02 00:05 minus 28 days is 2026-12-05 00:05, stamped "20261205_0005", which crosses a
    // year end. The third time crosses February of a leap year.
    const MachineTime latests[] = {{2026, 12, 13, 7, 30}, {2027, 1, 2, 0, 5}, {2028, 3, 1, 23, 59}};
    for (const MachineTime& latest : latests) {
        const std::string newest = stamp(minutes_of(latest));
        const std::string oldest = stamp(minutes_of(latest) - std::chrono::days{28});
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            PrintoutRecipe old_style;
            old_style.seed = seed;
            PrintoutRecipe recent = old_style;
            recent.latest = latest;
            const Printout a = generate_printout(old_style);
            const Printout b = generate_printout(recent);
            // Fixed-width stamps compare as strings in time order. The lower bound is strict, so a
            // time exactly 28 days back fails.
            EXPECT_LE(b.time, newest) << seed;
            EXPECT_GT(b.time, oldest) << seed;
            // Only the time line differs.
            EXPECT_EQ(a.text.size(), b.text.size()) << seed;
            EXPECT_EQ(a.printout_no, b.printout_no);
            EXPECT_EQ(a.machine_no, b.machine_no);
            const std::size_t at = b.text.find("\x1BK& ");
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(b.text.substr(at + 4, 14),
                      b.time.substr(6, 2) + "." + b.time.substr(4, 2) + "." + b.time.substr(2, 2) +
                          " " + b.time.substr(9, 2) + ":" + b.time.substr(11, 2));
            // Everything before the marker, and everything after its 4 + 14 bytes, must match the
            // printout made without a latest time.
            EXPECT_EQ(a.text.substr(0, at), b.text.substr(0, at));
            EXPECT_EQ(a.text.substr(at + 18), b.text.substr(at + 18));
        }
    }
}

}  // namespace
}  // namespace velko::sim
