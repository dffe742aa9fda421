// Showing a stored printout: the two file forms, the two display rules, the
// identification that comes with it, and files that are not what they seem.
#include <QTest>
#include <filesystem>

#include "archive_fixture.h"

namespace velko::test {
namespace {

using ShowPrintout = ArchiveTest;

// The same bytes under a name with a capital D and with a small d.
const std::string kRaw = "\x1BK\" SUPER GAME  \nA@0123456789ABCDEFGHIJKLMNOPQRST\nEnde";

// The expected lists trace the two rules. With a small d the line of 32 characters is cut after
// 24, giving A0123456789ABCDEFGHIJKLM and then NOPQRST, and the name is identified. With a capital
// D the lines stay whole and the identification is left as it was. Neither list holds the last
// line Ende, which has no line end.
TEST_F(ShowPrintout, FileFormAndNameChooseTheRule) {
    struct Case {
        std::string name;
        std::string bytes;
        QStringList shown;
        bool scrambled;
        std::string machine_name;  // after showing; "vorher" when not identified
    };
    // The header case shows that the bytes ahead of the name line are not displayed and that the
    // identified name is trimmed of its spaces. The empty and scrambled cases replace the
    // identification with an empty one.
    const Case cases[] = {
        {"scrambled.txt", "\xFF\x40\x43\x09", {"AA"}, true, ""},
        {"plain.txt", "AA\n", {"AA"}, false, ""},
        {"d_printout.txt",
         kRaw,
         {" SUPER GAME  ", "A0123456789ABCDEFGHIJKLM", "NOPQRST"},
         false,
         "SUPER GAME"},
        {"D_rekonstruktion.txt",
         kRaw,
         {"K\" SUPER GAME  ", "A@0123456789ABCDEFGHIJKLMNOPQRST"},
         false,
         "vorher"},
        {"header.txt", "1234!\x1BK\" KOPF  \nrest\n", {" KOPF  ", "rest"}, false, "KOPF"},
        {"empty.txt", "", {}, false, ""},
    };
    // Every file exists before load, so the list is read once with all cases in it; row_of then
    // finds each case by its name.
    for (const Case& c : cases) write_file(c.name, c.bytes);
    Form1& f = load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Identification before;
        before.machine_name = "vorher";
        // Presetting the name vorher makes it visible whether showing replaced the identification.
        f.namer().set_shown(before);
        // Setting the flag to the opposite of the expected value proves that showing sets it
        // rather than leaving it.
        f.archive()->file_scrambled = !c.scrambled;
        // This leftover entry must be gone afterwards, which proves that showing clears the list
        // first.
        f.List1()->addItem("alt");
        f.archive()->show_printout(row_of(f.archive()->File1, QString::fromStdString(c.name)));
        EXPECT_EQ(entries_of(f.List1()), c.shown);
        EXPECT_EQ(f.archive()->file_scrambled, c.scrambled);
        EXPECT_EQ(f.names()->shown().machine_name, c.machine_name);
    }
}

// With Check13 and Check12 ticked, the preview adds the hall 3 and the device number 0815 after
// the time, giving 20061205_1430_3_0815.txt. Each identified part also lands in its own box.
TEST_F(ShowPrintout, IdentifiesThePrintoutIntoTheBoxesAndThePreview) {
    write_file("a.txt", vdai_printout());
    Form1& f = load();
    f.names()->Check13->setCheckState(Qt::Checked);
    f.names()->Check12->setCheckState(Qt::Checked);
    f.archive()->show_printout(0);
    EXPECT_EQ(f.names()->Text4->text(), "0815");
    EXPECT_EQ(f.names()->Text5->text(), "3");
    EXPECT_EQ(f.names()->Text6->text(), "SUPER GAME");
    EXPECT_EQ(f.names()->Text13->text(), "1234");
    EXPECT_EQ(f.names()->Text14->text(), "20061205_1430");
    EXPECT_EQ(f.names()->Text9->text(), "20061205_1430_3_0815.txt");
    EXPECT_EQ(entries_of(f.List1()),
              QStringList({" 05.12.06 14:30", "Ausdruck-Nr.   1234", " SUPER GAME  Typ 4",
                           QString::fromUtf8("Geräte-Nr. 0815"), "Halle 3", "Kasse     12,50"}));
}

// The preview keeps a fixed order of parts, whatever the order of ticking: the hall 3, ticked
// late, still goes before 1234, and 0815 goes after it. SUPER GAME appears only while Check14 has
// the value 1.
TEST_F(ShowPrintout, OptionBoxesChangeOnlyThePreview) {
    write_file("a.txt", vdai_printout());
    Form1& f = load();
    f.archive()->show_printout(0);
    // This snapshot of the folder shows that changing options only changes the preview and never
    // renames or creates a file.
    const auto before = txt_files();
    struct Step {
        QCheckBox* NameTab::*box;
        int value;
        const char* preview;
    };
    const Step steps[] = {
        {&NameTab::Check27, 1, "20061205_1430_1234.txt"},
        {&NameTab::Check15, 1, "20061205_1430_1234_Automat1.txt"},
        {&NameTab::Check14, 1, "20061205_1430_SUPER GAME_1234_Automat1.txt"},
        {&NameTab::Check14, 2, "20061205_1430_1234_Automat1.txt"},  // grey is not ticked
        {&NameTab::Check13, 1, "20061205_1430_3_1234_Automat1.txt"},
        {&NameTab::Check12, 1, "20061205_1430_3_0815_1234_Automat1.txt"},
    };
    for (const Step& s : steps) {
        // The member pointer picks this step's box on the names tab.
        set_tick_state(f.names()->*s.box, s.value);
        EXPECT_EQ(f.names()->Text9->text().toStdString(), s.preview);
    }
    f.readout()->Text1->setText("Theke/1");  // own text that holds a path separator
    f.names()->name_option_Click();
    // The own text takes the place of Automat1, with the slash turned into a hyphen so that the
    // name stays a single file in the folder.
    EXPECT_EQ(f.names()->Text9->text(), "20061205_1430_3_0815_1234_Theke-1.txt");
    EXPECT_EQ(txt_files(), before);
}

// The printout holds no time, so the preview begins with the time text, which runs to the second.
// Ticking Check13 gives the stem 20061205_143005_3, which names the file already there, so the
// two-digit counter 01 is added. filenameoption_changed_s002 instead adds four digits, 0001, once
// its stem is taken.
TEST_F(ShowPrintout, PreviewUsesTheTimeTextWhenThePrintoutHasNoTimeAndCountsOnExistingNames) {
    write_file("20061205_143005_3.txt", "\x1BK#Halle 3\n");
    Form1& f = load();
    f.archive()->show_printout(0);
    EXPECT_EQ(f.names()->Text9->text(), "20061205_143005.txt");
    f.names()->Check13->setCheckState(Qt::Checked);
    EXPECT_EQ(f.names()->Text9->text(), "20061205_143005_3_01.txt");
    EXPECT_EQ(f.names()->filenameoption_changed_s002("D20061205_143005"), "D20061205_143005.txt");
    write_file("D20061205_143005.txt", "");
    EXPECT_EQ(f.names()->filenameoption_changed_s002("D20061205_143005"),
              "D20061205_143005_0001.txt");
}

TEST_F(ShowPrintout, AFileThatVanishedLeavesTheDisplayEmpty) {
    write_file("a.txt", vdai_printout());
    write_file("b.txt", "weg\n");
    Form1& f = load();
    // Showing a.txt first means the later empty list proves that a failed read clears the display
    // instead of keeping the last printout.
    f.archive()->show_printout(0);
    std::filesystem::remove(folder() / "b.txt");
    f.archive()->select_file_entry("b.txt");
    f.archive()->File1_Click();
    EXPECT_EQ(f.List1()->count(), 0);
    EXPECT_EQ(f.names()->shown().machine_no, "");  // an unreadable printout counts as an empty one
    EXPECT_EQ(f.archive()->File1->count(), 2);     // the list is as it was until the next refresh
    // Back again: a click on the same entry reads it now.
    write_file("b.txt", "wieder da\n");
    // A real mouse click on row 1, the b.txt entry that is already current, checks that clicking
    // the same entry reads the file again.
    QTest::mouseClick(f.archive()->File1->viewport(), Qt::LeftButton, {},
                      centre_of(f.archive()->File1, 1));
    EXPECT_EQ(entries_of(f.List1()), QStringList{"wieder da"});
}

// Before the term exists, nothing names this printout, so Text6 is empty. The term Bistro = ALPHA
// 7 matches inside BISTRO ALPHA 700. Adding it identifies the selected printout again without
// changing its lines.
TEST_F(ShowPrintout, AddingASearchTermShowsTheSelectedPrintoutAgain) {
    write_file("a.txt", lines({"BISTRO ALPHA 700", "Kasse 12,50"}));
    write_file("b.txt", lines({"etwas anderes"}));
    Form1& f = load();
    f.names()->Check14->setCheckState(Qt::Checked);
    f.archive()->select_file_entry("a.txt");
    f.archive()->File1_Click();
    EXPECT_EQ(f.names()->Text6->text(), "");
    f.names()->Text10->setText("Bistro = ALPHA 7");
    f.names()->Command10->click();
    EXPECT_EQ(f.names()->shown().machine_name, "Bistro");
    EXPECT_EQ(f.names()->Text6->text(), "Bistro");
    EXPECT_EQ(f.names()->Text9->text(), "20061205_143005_Bistro.txt");
    EXPECT_EQ(entries_of(f.List1()), QStringList({"BISTRO ALPHA 700", "Kasse 12,50"}));
    // Choosing the term in List2 and clicking Command11 takes the name away again.
    f.names()->List2->setCurrentRow(0);
    f.names()->Command11->click();
    EXPECT_EQ(f.names()->Text6->text(), "");
}

// A file far bigger than any printout shows only its beginning and says so:
// at most 4 MB are read, at most 200000 entries shown.
TEST_F(ShowPrintout, AHugeFileShowsItsBeginning) {
    struct Case {
        std::string name;
        std::string bytes;
        int entries;
        QString last;
    };
    const std::string long_line = std::string(1023, 'x') + "\n";  // raw data: no split at 24
    std::string raw;
    while (raw.size() < (4u << 20)) raw += long_line;
    // DAHINTER lies past the 4 MiB mark, which is 4194304 bytes or 4096 lines of 1024 bytes, so it
    // must never be shown.
    raw += "DAHINTER\n";
    // The line-end file holds 1048576 empty lines. Its display stops at 200000 entries, and each
    // empty line is shown as a single space.
    const Case cases[] = {
        {"Dgross.txt", raw, (4 << 20) / 1024, QString(1023, 'x')},
        {"zeilenenden.txt", std::string(1 << 20, '\n'), 200000, " "},
    };
    for (const Case& c : cases) write_file(c.name, c.bytes);
    write_file("klein.txt", "klein\n");
    Form1& f = load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.archive()->show_printout(row_of(f.archive()->File1, QString::fromStdString(c.name)));
        ASSERT_EQ(f.List1()->count(), c.entries);
        EXPECT_EQ(f.List1()->item(c.entries - 1)->text(), c.last);
        EXPECT_TRUE(f.archive()->Label3->text().contains("nur ihr Anfang"))
            << f.archive()->Label3->text().toStdString();
    }
    // A small file shown afterwards must clear the notice that the big files left in Label3.
    f.archive()->show_printout(row_of(f.archive()->File1, "klein.txt"));
    EXPECT_EQ(f.archive()->Label3->text(), "");
    EXPECT_EQ(entries_of(f.List1()), QStringList{"klein"});
}

}  // namespace
}  // namespace velko::test
