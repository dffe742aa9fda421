// A received printout lands in the list selected and shown; it is never
// written over another, and a folder that refuses it does not lose it.
#include <QSignalSpy>
#include <filesystem>

#include "archive/printout_file.h"
#include "archive_fixture.h"
#include "platform/file_io.h"

namespace velko::test {
namespace {

using StorePrintout = ArchiveTest;

const std::string kPrintout = lines({"Kasse gesamt   1234,50", "Spiele 4711"});

// The adapter sends the printout, then falls silent long enough to end the transfer.
void receive(SimClock& clock, FakeSerialPort& port, const std::string& text) {
    port.send_now(text);
    clock.advance_by(3000);
}

TEST_F(StorePrintout, TheNewPrintoutIsSelectedAloneAndShown) {
    write_file("20061205_143005.txt", "schon da\n");
    write_file("zzz.txt", "anderer\n");
    Form1& f = load();
    f.archive()->File1->set_selected(1, true);
    f.archive()->show_printout(1);
    receive(clock, port, kPrintout);
    EXPECT_EQ(read_file("20061205_143005_01.txt"), stored_printout(kPrintout, true));
    EXPECT_EQ(read_file("20061205_143005.txt"), "schon da\n");
    ASSERT_EQ(selected_rows(f.archive()->File1), std::vector<int>{1});
    EXPECT_EQ(current_text(f.archive()->File1), "20061205_143005_01.txt");
    EXPECT_EQ(entries_of(f.List1()), QStringList({"Kasse gesamt   1234,50", "Spiele 4711"}));
    EXPECT_TRUE(f.archive()->file_scrambled);
}

TEST_F(StorePrintout, ANameWithUmlautsIsWrittenInUtf8AndFoundAgain) {
    Form1& f = load();
    f.names()->Check14->setCheckState(Qt::Checked);
    receive(clock, port,
            "\x1BK\" GL\xDC"
            "CKSRAD  \n" +
                kPrintout);
    EXPECT_TRUE(std::filesystem::exists(folder() / path_from_utf8("20061205_143005_GL\xC3\x9C"
                                                                  "CKSRAD.txt")));
    ASSERT_GE(f.archive()->File1->current_row(), 0);
    EXPECT_EQ(current_text(f.archive()->File1), QString::fromUtf8("20061205_143005_GLÜCKSRAD.txt"));
    EXPECT_EQ(f.List1()->count(), 3);
}

// When all hundred counter names of a stem are taken, counting goes on below
// the last; no stored printout is written over.
TEST_F(StorePrintout, AllCounterNamesTakenWritesOverNothing) {
    write_file("20061205_143005.txt", "0\n");
    for (int i = 0; i < 100; ++i) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%02d", i);
        write_file(std::string("20061205_143005") + suffix + ".txt", std::to_string(i) + "\n");
    }
    Form1& f = load();
    receive(clock, port, kPrintout);
    EXPECT_EQ(read_file("20061205_143005_00.txt"), "0\n");
    EXPECT_EQ(read_file("20061205_143005_00_01.txt"), stored_printout(kPrintout, true));
    ASSERT_GE(f.archive()->File1->current_row(), 0);
    EXPECT_EQ(current_text(f.archive()->File1), "20061205_143005_00_01.txt");
}

TEST_F(StorePrintout, AReadOnlyFolderKeepsThePrintoutUntilItTakesItAgain) {
    VELKO_NEED_PART(mount_own_folder(), "a tmpfs mount over the test folder (needs root)");
    write_file("alt.txt", "alt\n");
    Form1& f = load();
    ASSERT_TRUE(set_read_only(true));
    dialogs.save_as.clear();  // the user cancels saving elsewhere
    receive(clock, port, kPrintout);
    EXPECT_EQ(txt_files(), std::vector<std::string>{"alt.txt"});
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("geht nicht verloren"));
    EXPECT_EQ(f.archive()->File1->count(), 1);
    EXPECT_FALSE(f.archive()->Label3->text().isEmpty());

    clock.advance_by(10000);  // still read-only: still kept
    EXPECT_EQ(txt_files(), std::vector<std::string>{"alt.txt"});

    ASSERT_TRUE(set_read_only(false));
    clock.advance_by(10000);
    EXPECT_EQ(read_file("20061205_143005.txt"), stored_printout(kPrintout, true));
    EXPECT_EQ(entries_of(f.archive()->File1), QStringList({"20061205_143005.txt", "alt.txt"}));
    EXPECT_EQ(selected_rows(f.archive()->File1), std::vector<int>{0});
    EXPECT_EQ(f.archive()->Label3->text(), "");
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(StorePrintout, AFullDiskLeavesNoHalfFileAndKeepsThePrintout) {
    VELKO_NEED_PART(mount_own_folder("64k"), "a tmpfs mount over the test folder (needs root)");
    Form1& f = load();
    std::string big;
    while (big.size() < 200 * 1024) big += "EINSAETZE      1.234,50\n";
    dialogs.save_as.clear();
    receive(clock, port, big);
    EXPECT_TRUE(txt_files().empty());  // no half-written file under any name
    for (const auto& e : std::filesystem::directory_iterator(folder()))
        EXPECT_TRUE(e.path().filename() == "velko.ini" || e.path().filename() == "velkos.ini" ||
                    e.path().filename() == "velko-journal.csv")
            << e.path();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(f.archive()->Label3->text().isEmpty());

    ASSERT_TRUE(resize_folder("64m"));  // the user made room
    clock.advance_by(10000);
    EXPECT_EQ(read_file("20061205_143005.txt"), stored_printout(big, true));
    EXPECT_EQ(f.archive()->Label3->text(), "");
}

// Another PC writes into the same shared folder: a file of the chosen name
// appears after the name was found free and before the printout is written.
TEST_F(StorePrintout, AFileAppearingUnderTheChosenNameIsNeverOverwritten) {
    Form1& f = load();
    files.before_create = [&](const std::filesystem::path& p) {
        if (p.filename() == "20061205_143005.txt" && !std::filesystem::exists(p))
            write_file("20061205_143005.txt", "vom anderen PC\n");
    };
    receive(clock, port, kPrintout);
    EXPECT_EQ(read_file("20061205_143005.txt"), "vom anderen PC\n");
    EXPECT_EQ(read_file("20061205_143005_01.txt"), stored_printout(kPrintout, true));
    ASSERT_GE(f.archive()->File1->current_row(), 0);
    EXPECT_EQ(current_text(f.archive()->File1), "20061205_143005_01.txt");
    EXPECT_EQ(entries_of(f.List1()), QStringList({"Kasse gesamt   1234,50", "Spiele 4711"}));
}

// A device download stores many printouts at once: the folder is read once
// for all of them, and they are selected; with several selected none is
// shown, and the printout shown before is no longer either.
TEST_F(StorePrintout, ABatchRefreshesTheListOnceAndSelectsEveryNewEntry) {
    write_file("alt.txt", "alt\n");
    Form1& f = load();
    f.archive()->show_printout(0);
    const QStringList shown = entries_of(f.List1());
    QSignalSpy refreshes(f.archive()->File1->model(), &QAbstractItemModel::modelReset);
    f.store().begin_batch();
    for (const char* name : {"b.txt", "c.txt", "d.txt"}) f.store().store(name, kPrintout);
    EXPECT_EQ(refreshes.count(), 0);
    f.store().end_batch();
    EXPECT_EQ(refreshes.count(), 1);
    EXPECT_EQ(entries_of(f.archive()->File1), QStringList({"alt.txt", "b.txt", "c.txt", "d.txt"}));
    EXPECT_EQ(selected_rows(f.archive()->File1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(shown, QStringList{"alt"});
    EXPECT_EQ(f.List1()->count(), 0);
}

}  // namespace
}  // namespace velko::test
