/*
 * Tests how archive file names are made. name_stem joins a time text with the ticked values,
 * turning each character Windows refuses into '-' and shielding a device name in the first part.
 * safe_file_name and reserved_device_name apply the same rule to whole names, and the result must
 * stay unchanged when applied again. unique_printout_name and unique_reconstruction_name add a
 * two- or four-digit counter until the given exists function reports a free name. Folder keeps the
 * names as a set and counts each existence test, so the number of tries can be checked.
 */
#include "archive/file_names.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace velko {
namespace {

// options says which parts follow the time, values holds them, and time_text is used when
// values.printout_time is empty.
struct StemCase {
    const char* what;
    NameOptions options;
    NameValues values;
    std::string time_text;
    std::string expected;
};

class NameStem : public testing::TestWithParam<StemCase> {};

TEST_P(NameStem, BuildsTheNameFromTimeAndTickedParts) {
    const StemCase& c = GetParam();
    EXPECT_EQ(name_stem(c.options, c.values, c.time_text), c.expected);
}

// Values in field order: printout_time, hall_no, machine_no, machine_name,
// printout_no, own_text.
NameValues all_values() {
    // printout_time stays empty so the time text is used, and the other values are single letters
    // so their order in the stem can be read off, as in "T_H_M_N_P_O".
    return {"", "H", "M", "N", "P", "O"};
}

// Each ticked part adds '_' and its value even when the value is empty, so empty values leave bare
// underscores. Each refused character becomes one '-'. A non-empty printout_time replaces the time
// text, and with both empty the stem is "Ausdruck". A device name gets '-' only when it is the
// first part, because later parts no longer start the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameStem,
    testing::Values(
        StemCase{"nothing ticked", {}, all_values(), "20061205_143005", "20061205_143005"},
        StemCase{"hall comes before machine number",
                 {.hall_no = true, .machine_no = true},
                 {"", "3", "0815", "", "", ""},
                 "20061205_143005",
                 "20061205_143005_3_0815"},
        StemCase{"printout time replaces the time text",
                 {.own_text = true},
                 {"20061204_2210", "", "", "", "", "Automat1"},
                 "20061205_143005",
                 "20061204_2210_Automat1"},
        StemCase{"all parts in name order",
                 {true, true, true, true, true},
                 all_values(),
                 "T",
                 "T_H_M_N_P_O"},
        StemCase{"empty value leaves a trailing underscore", {.machine_name = true}, {}, "T", "T_"},
        StemCase{"empty value between parts gives two underscores",
                 {.machine_name = true, .printout_no = true},
                 {"", "", "", "", "7", ""},
                 "T",
                 "T__7"},
        StemCase{"refused characters are replaced one for one",
                 {.machine_name = true},
                 {"", "", "", "A/B\\C:D*E?F\"G<H>I|J", "", ""},
                 "T",
                 "T_A-B-C-D-E-F-G-H-I-J"},
        StemCase{"control characters and DEL are replaced",
                 {.hall_no = true},
                 {"", "\t1\r\n\x7F", "", "", "", ""},
                 "T",
                 "T_-1---"},
        StemCase{"a path in the time is no path any more",
                 {},
                 {"../../etc/x", "", "", "", "", ""},
                 "T",
                 "..-..-etc-x"},
        StemCase{"dots, blanks and 1252 letters stay",
                 {.machine_name = true},
                 {"", "", "",
                  "Gl\xFC"
                  "ck ..",
                  "", ""},
                 "T",
                 "T_Gl\xFC"
                 "ck .."},
        StemCase{"empty time text falls back", {}, {}, "", "Ausdruck"},
        StemCase{
            "a device name of Windows as the time", {}, {"nul", "", "", "", "", ""}, "T", "nul-"},
        StemCase{
            "a device name before a dot", {}, {"LPT1.2006", "", "", "", "", ""}, "T", "LPT1-.2006"},
        StemCase{"a device name as a later part is harmless",
                 {.machine_name = true},
                 {"", "", "", "CON", "", ""},
                 "T",
                 "T_CON"}),
    test::CaseByIndex{});

struct FileNameCase {
    std::string name, expected;
};

// Windows refuses these names on every disk; the same rule runs on Linux so
// that an archive folder can move to Windows as it is.
TEST(SafeFileName, MakesEveryNameValidOnWindowsAndKeepsValidNames) {
    // Trailing dots and blanks each become '-', as in " . ." turning into "----". A device word is
    // matched without regard to case, up to the first dot or blank, and gets '-' right after it,
    // so "AUX .txt" becomes "AUX- .txt". The 1252 bytes B9, B2 and B3 after COM or LPT count as
    // device digits, but B4 does not. Words that only start or contain a device name stay.
    const FileNameCase cases[] = {
        {"20061205_143005.txt", "20061205_143005.txt"},
        {"Gl\xFC"
         "ck ..txt",
         "Gl\xFC"
         "ck ..txt"},
        {"a\\b/c:d*e?f\"g<h>i|j.txt", "a-b-c-d-e-f-g-h-i-j.txt"},
        {"tab\there\x7F.txt", "tab-here-.txt"},
        {"ends with a dot.", "ends with a dot-"},
        {"ends with blanks and dots . .", "ends with blanks and dots----"},
        {".", "-"},
        {"..", "--"},
        {"CON", "CON-"},
        {"con.txt", "con-.txt"},
        {"Prn.tar.gz", "Prn-.tar.gz"},
        {"AUX .txt", "AUX- .txt"},
        {"NUL", "NUL-"},
        {"conin$.txt", "conin$-.txt"},
        {"CONOUT$", "CONOUT$-"},
        {"COM1.txt", "COM1-.txt"},
        {"com9", "com9-"},
        {"LPT5.txt", "LPT5-.txt"},
        {"COM\xB9.txt", "COM\xB9-.txt"},
        {"lpt\xB2", "lpt\xB2-"},
        {"LPT\xB3.txt", "LPT\xB3-.txt"},
        {"CON.", "CON--"},
        // Names that only look like devices are valid and stay.
        {"COM0.txt", "COM0.txt"},
        {"COM10.txt", "COM10.txt"},
        {"LPT.txt", "LPT.txt"},
        {"CONSOLE.txt", "CONSOLE.txt"},
        {"CON_01.txt", "CON_01.txt"},
        {"xCON.txt", "xCON.txt"},
        {" CON.txt", " CON.txt"},
        {"COM\xB4.txt", "COM\xB4.txt"},
        {"", ""},
    };
    // Three checks on each result: it matches the expected name, it is no device name, and
    // applying safe_file_name again leaves it as it is.
    for (const FileNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string safe = safe_file_name(c.name);
        EXPECT_EQ(safe, c.expected);
        EXPECT_FALSE(reserved_device_name(safe));
        EXPECT_EQ(safe_file_name(safe), safe) << "not stable";
    }
}

// The device word must open the name and stand whole. Blanks may follow it before a dot ("nUl
// .x.y"), but "NULL", a bare "LPT" and "a.CON" are no device names.
TEST(SafeFileName, TellsDeviceNamesFromOthers) {
    EXPECT_TRUE(reserved_device_name("con"));
    EXPECT_TRUE(reserved_device_name("nUl  .x.y"));
    EXPECT_TRUE(reserved_device_name("LPT9"));
    EXPECT_FALSE(reserved_device_name("LPT"));
    EXPECT_FALSE(reserved_device_name("NULL"));
    EXPECT_FALSE(reserved_device_name("a.CON"));
}

// A 300-character value forces a cut. The stem ends at exactly max_stem_length, and its first 16
// characters, the 15-character time text and its underscore, survive, so the cut falls on the
// value.
TEST(NameStem, IsCutToTheLongestStemKeepingTheTime) {
    NameValues v;
    v.machine_name = std::string(300, 'x');
    const std::string stem = name_stem({.machine_name = true}, v, "20061205_143005");
    EXPECT_EQ(stem.size(), max_stem_length);
    EXPECT_EQ(stem.substr(0, 16), "20061205_143005_");
}

// An archive folder as a set of names; counts the existence tests.
struct Folder {
    // Names present in the folder, tested exactly as given, so case matters.
    std::set<std::string> files;
    // Counts each call of the function exists() returns, so tests can check how many names were
    // tried.
    int tests = 0;
    // The lambda keeps this Folder's address, so the Folder must outlive the function, and later
    // changes to files are seen by it.
    ExistsFn exists() {
        return [this](const std::string& name) {
            ++tests;
            return files.count(name) > 0;
        };
    }
};

struct UniqueCase {
    std::set<std::string> existing;
    std::string expected;
};

class UniquePrintoutName : public testing::TestWithParam<UniqueCase> {};

// From the cases: the bare name comes first, then counters from 01 upward. The first free one is
// taken, so a gap is filled (N_01 with N_02 taken), and an existing N_01 alone does not stop
// N.txt.
TEST_P(UniquePrintoutName, TakesTheFirstFreeCounterName) {
    Folder folder{GetParam().existing};
    EXPECT_EQ(unique_printout_name("N", folder.exists()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UniquePrintoutName,
                         testing::Values(UniqueCase{{}, "N.txt"}, UniqueCase{{"N.txt"}, "N_01.txt"},
                                         UniqueCase{{"N.txt", "N_01.txt", "N_02.txt"}, "N_03.txt"},
                                         UniqueCase{{"N_01.txt"}, "N.txt"},
                                         UniqueCase{{"N.txt", "N_02.txt"}, "N_01.txt"}));

TEST(UniquePrintoutName, SpecimenNameAndItsFirstCounter) {
    const std::string stem = name_stem({.hall_no = true, .machine_no = true},
                                       {"", "3", "0815", "", "", ""}, "20061205_143005");
    Folder folder;
    // With an empty folder the stem gets just ".txt", and once that name exists the first counter
    // is tried.
    EXPECT_EQ(unique_printout_name(stem, folder.exists()), "20061205_143005_3_0815.txt");
    folder.files.insert("20061205_143005_3_0815.txt");
    EXPECT_EQ(unique_printout_name(stem, folder.exists()), "20061205_143005_3_0815_01.txt");
}

// Fills a folder with stem.txt and the counters 1 to count, zero-padded to digits places. For
// ("N", 99, 2) that is N.txt and N_01 to N_99.
Folder full_folder(const std::string& stem, int count, int digits) {
    Folder f{{stem + ".txt"}};
    for (int i = 1; i <= count; ++i) {
        std::string n = std::to_string(i);
        f.files.insert(stem + "_" + std::string(digits - n.size(), '0') + n + ".txt");
    }
    return f;
}

TEST(UniquePrintoutName, HundredthTryIsDoubleZero) {
    // After counter 99 the counter's hundredth value prints as "00".
    Folder folder = full_folder("N", 99, 2);
    EXPECT_EQ(unique_printout_name("N", folder.exists()), "N_00.txt");
}

// Even when N_00 is taken it is returned. The 100 tests are N.txt and N_01 to N_99, so the "00"
// name is given without a test of its own.
TEST(UniquePrintoutName, GivesUpWithDoubleZeroWhenEverythingIsTaken) {
    Folder folder = full_folder("N", 99, 2);
    folder.files.insert("N_00.txt");
    EXPECT_EQ(unique_printout_name("N", folder.exists()), "N_00.txt");
    EXPECT_EQ(folder.tests, 100);
}

// An exists function that throws is taken to say "free", so the first candidate, the bare name, is
// returned.
TEST(UniquePrintoutName, NameThatCannotBeTestedCountsAsFree) {
    const ExistsFn failing = [](const std::string&) -> bool { throw std::runtime_error("io"); };
    EXPECT_EQ(unique_printout_name("N", failing), "N.txt");
}

TEST(UniqueReconstructionName, UsesAFourDigitCounter) {
    Folder folder;
    EXPECT_EQ(unique_reconstruction_name("B", folder.exists()), "B.txt");
    folder.files = {"B.txt", "B_0001.txt"};
    // B_0001 is taken, so the next counter, 0002, is given.
    EXPECT_EQ(unique_reconstruction_name("B", folder.exists()), "B_0002.txt");
}

// The same limit with four digits: D.txt and D_0001 to D_9999 make 10000 tests, and D_0000 is
// given untested.
TEST(UniqueReconstructionName, GivesUpAfterTenThousandTries) {
    Folder folder = full_folder("D", 9999, 4);
    EXPECT_EQ(unique_reconstruction_name("D", folder.exists()), "D_0000.txt");
    folder.files.insert("D_0000.txt");
    folder.tests = 0;
    EXPECT_EQ(unique_reconstruction_name("D", folder.exists()), "D_0000.txt");
    EXPECT_EQ(folder.tests, 10000);
}

// This overload starts at the given counter and reports the one it used. From 5, the tests are
// B_0005, B_0006 and B_0007, three in all, and B.txt is not tried. Started past the limit at
// 10001, it gives B_0000 and counter 10000 without any test.
TEST(UniqueReconstructionName, FromACounterOnTestsNoNameBeforeItAndSaysWhichItGave) {
    Folder folder;
    folder.files = {"B.txt", "B_0005.txt", "B_0006.txt"};
    int counter = -1;
    EXPECT_EQ(unique_reconstruction_name("B", folder.exists(), 0, counter), "B_0001.txt");
    EXPECT_EQ(counter, 1);
    folder.tests = 0;
    EXPECT_EQ(unique_reconstruction_name("B", folder.exists(), 5, counter), "B_0007.txt");
    EXPECT_EQ(counter, 7);
    EXPECT_EQ(folder.tests, 3);
    folder.tests = 0;
    EXPECT_EQ(unique_reconstruction_name("B", folder.exists(), 10001, counter), "B_0000.txt");
    EXPECT_EQ(counter, 10000);
    EXPECT_EQ(folder.tests, 0);
}

// The mark of a printout that broke off sits before the counter, in
// Windows-1252, and never makes a stem longer than the longest one.
TEST(IncompleteMark, GoesBeforeTheCounterAndKeepsTheLengthLimit) {
    // The mark is appended with its own '_' after the stem.
    EXPECT_EQ(marked_incomplete("20061205_143005"), "20061205_143005_unvollst\xE4ndig");
    Folder folder;
    folder.files = {"20061205_143005_unvollst\xE4ndig.txt"};
    EXPECT_EQ(unique_printout_name(marked_incomplete("20061205_143005"), folder.exists()),
              "20061205_143005_unvollst\xE4ndig_01.txt");
    // At the longest stem length the mark still fits, because the stem is shortened so the marked
    // stem keeps max_stem_length and stays recognisable.
    const std::string longest(max_stem_length, 'x');
    const std::string marked = marked_incomplete(longest);
    EXPECT_EQ(marked.size(), max_stem_length);
    EXPECT_TRUE(is_marked_incomplete(marked));
    // The mark is found in whole file names too, with the reconstruction 'D' and a counter around
    // it. A spelling without the 1252 byte does not count.
    EXPECT_TRUE(is_marked_incomplete("D20061205_143005_unvollst\xE4ndig_0001.txt"));
    EXPECT_FALSE(is_marked_incomplete("20061205_143005_unvollstaendig.txt"));
    EXPECT_FALSE(is_marked_incomplete(longest));
}

}  // namespace
}  // namespace velko
