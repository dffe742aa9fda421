#include "archive/printout_namer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace velko {
namespace {

Identification values() {
    Identification id;
    id.printout_time = "20061205_1430";
    id.hall_no = "3";
    id.machine_no = "0815";
    id.machine_name = "SUPER GAME";
    id.printout_no = "1234";
    return id;
}

struct NamerCase {
    const char* what;
    void (*set)(Settings&);
    bool incomplete;
    std::string expected;
};

// The settings hold the options as velko.ini gives them: any number above 0
// ticks a box, the printout number is a flag of the session.
TEST(PrintoutNamer, TheSettingsChooseTheParts) {
    const NamerCase cases[] = {
        {"nothing ticked", [](Settings&) {}, false, "20061205_1430.txt"},
        {"a flag above 1 ticks, one below 0 does not",
         [](Settings& s) {
             s.name_machine_no = 5;
             s.name_hall_no = -1;
         },
         false, "20061205_1430_0815.txt"},
        {"the own text is the machine's designation",
         [](Settings& s) {
             s.name_own_text = 1;
             s.automatenbezeichnung = "Theke/1";
         },
         false, "20061205_1430_Theke-1.txt"},
        {"the printout number",
         [](Settings& s) {
             s.name_printout_no = true;
             s.name_machine_name = 1;
         },
         false, "20061205_1430_SUPER GAME_1234.txt"},
        {"a printout that broke off says so", [](Settings& s) { s.name_hall_no = 1; }, true,
         "20061205_1430_3_unvollst\xE4ndig.txt"},
    };
    for (const NamerCase& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        c.set(s);
        const std::string folder;
        const PrintoutNamer namer(s, folder);
        EXPECT_EQ(namer.wanted_name(values(), "20260101_000000", c.incomplete), c.expected);
    }
}

// The name for a rename or the preview is free in the folder; the wanted
// name is left to the store.
TEST(PrintoutNamer, OnlyTheFreeNameLooksIntoTheFolder) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("velko_namer_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "20061205_1430.txt") << "x";
    Settings s;
    const std::string where = folder.string();
    const PrintoutNamer namer(s, where);
    EXPECT_EQ(namer.wanted_name(values(), ""), "20061205_1430.txt");
    EXPECT_EQ(namer.free_name(values(), ""), "20061205_1430_01.txt");
    EXPECT_EQ(namer.free_reconstruction_name("D20061205_143005"), "D20061205_143005.txt");
    std::filesystem::remove_all(folder);
}

TEST(PrintoutNamer, IdentifiesWithTheSettingsSearchTerms) {
    Settings s;
    const std::string folder;
    PrintoutNamer namer(s, folder);
    EXPECT_EQ(namer.identify_text("BISTRO ALPHA 700\n").machine_name, "");
    s.search_terms = {"Bistro = ALPHA 7"};
    namer.identify_shown("BISTRO ALPHA 700\n");
    EXPECT_EQ(namer.shown().machine_name, "Bistro");
}

}  // namespace
}  // namespace velko
