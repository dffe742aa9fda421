// The list of stored printouts: what it lists, how names from elsewhere show,
// and how mouse, keys and the program select in it.
#include <QTest>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "archive_fixture.h"

namespace velko::test {
namespace {

using FileList = ArchiveTest;

TEST_F(FileList, ListsTheTxtFilesOfTheFolderSortedByName) {
    for (const char* name : {"b.txt", "A.TXT", "a.txt", "c.Txt", "_.txt", "notiz.txt.bak", "txt",
                             "Z.text", ".txt.tmp"})
        write_file(name, "x");
    std::filesystem::create_directory(folder() / "ordner.txt");
    Form1& f = load();
    EXPECT_EQ(entries_of(f.archive()->File1),
              QStringList({"A.TXT", "_.txt", "a.txt", "b.txt", "c.Txt"}));
    EXPECT_TRUE(selected_rows(f.archive()->File1).empty());
    EXPECT_EQ(f.archive()->File1->current_row(), -1);
    EXPECT_EQ(f.List1()->count(), 0);
}

// The selection stays with its files, wherever they are now; a selected
// file that is gone leaves nothing selected and nothing shown.
TEST_F(FileList, RefreshSeesNewAndRemovedFilesAndTheSelectionStaysWithItsFile) {
    write_file("1.txt", "eins\n");
    write_file("2.txt", "zwei\n");
    Form1& f = load();
    f.archive()->File1->set_selected(1, true);
    EXPECT_EQ(entries_of(f.List1()), QStringList{"zwei"});
    write_file("3.txt", "drei\n");
    std::filesystem::remove(folder() / "1.txt");
    f.archive()->File1_refresh();
    EXPECT_EQ(entries_of(f.archive()->File1), QStringList({"2.txt", "3.txt"}));
    EXPECT_EQ(selected_rows(f.archive()->File1), std::vector<int>{0});
    EXPECT_EQ(entries_of(f.List1()), QStringList{"zwei"});
    std::filesystem::remove(folder() / "2.txt");
    f.archive()->File1_refresh();
    EXPECT_TRUE(selected_rows(f.archive()->File1).empty());
    EXPECT_EQ(f.List1()->count(), 0);
}

// A clock whose works wait until the test lets them finish, as a worker
// still reading a large folder.
class HeldWorks : public SimClock {
  public:
    void run_off_thread(std::function<void()> work, std::function<void()> done) override {
        held.emplace_back(std::move(work), std::move(done));
    }
    void finish_all() {
        auto works = std::move(held);
        held.clear();
        for (auto& [work, done] : works) {
            work();
            done();
        }
    }
    std::vector<std::pair<std::function<void()>, std::function<void()>>> held;
};

// The folder read off the window's thread: until the new list is in, the old
// one stays as it is, and the selections asked for meanwhile wait for it.
TEST_F(FileList, ARefreshOffTheWindowsThreadSelectsTheNewEntriesOnceTheyAreIn) {
    write_file("1.txt", "eins\n");
    Form1& f = load();
    f.archive()->select_file_entry("1.txt");
    write_file("2.txt", "zwei\n");
    write_file("3.txt", "drei\n");
    HeldWorks worker;
    f.archive()->File1_refresh_off_thread(worker);
    f.archive()->select_file_entries({"2.txt", "3.txt"});
    EXPECT_EQ(entries_of(f.archive()->File1), QStringList{"1.txt"});
    EXPECT_EQ(selected_rows(f.archive()->File1), std::vector<int>{0});
    EXPECT_EQ(entries_of(f.List1()), QStringList{"eins"});

    worker.finish_all();
    EXPECT_EQ(entries_of(f.archive()->File1), QStringList({"1.txt", "2.txt", "3.txt"}));
    EXPECT_EQ(selected_rows(f.archive()->File1), (std::vector<int>{1, 2}));
    EXPECT_EQ(f.List1()->count(), 0);  // several selected: none shown
}

// A refresh on the window's thread while a listing is on its way reads the
// folder later: what waited runs first, then the later call, and the older
// listing, when it comes, changes nothing.
TEST_F(FileList, AnOlderListingOffTheWindowsThreadGivesWayToALaterRefresh) {
    write_file("1.txt", "eins\n");
    Form1& f = load();
    HeldWorks worker;
    write_file("2.txt", "zwei\n");
    f.archive()->File1_refresh_off_thread(worker);
    f.archive()->select_file_entry("2.txt");
    write_file("3.txt", "drei\n");
    f.archive()->File1_refresh();
    EXPECT_EQ(entries_of(f.List1()), QStringList{"zwei"});
    f.archive()->select_file_entry("3.txt");
    EXPECT_EQ(entries_of(f.List1()), QStringList{"drei"});

    worker.finish_all();
    EXPECT_EQ(entries_of(f.archive()->File1), QStringList({"1.txt", "2.txt", "3.txt"}));
    EXPECT_EQ(selected_rows(f.archive()->File1), std::vector<int>{2});
    EXPECT_EQ(entries_of(f.List1()), QStringList{"drei"});

    // A listing that comes after the window is gone finds nothing to fill.
    f.archive()->File1_refresh_off_thread(worker);
    restart();
    worker.finish_all();
}

// A name is UTF-8 on disk; one that is not valid UTF-8 came from a Windows
// system; one outside Windows-1252 still has to open.
TEST_F(FileList, NamesFromOtherSystemsAreListedShownAndDeleted) {
    struct Case {
        std::string on_disk;
        QString shown;
    };
    const Case cases[] = {
        {"Ger\xC3\xA4t.txt", QString::fromUtf8("Gerät.txt")},
        {"Halle\xE4.txt", QString::fromUtf8("Halleä.txt")},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA.txt",
         QString::fromUtf8("Łódź.txt")},
    };
    for (const Case& c : cases) write_file(c.on_disk, "Inhalt " + c.on_disk.substr(0, 2) + "\n");
    Form1& f = load();
    ASSERT_EQ(f.archive()->File1->count(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const int row = row_of(f.archive()->File1, c.shown);
        ASSERT_GE(row, 0);
        f.archive()->show_printout(row);
        EXPECT_EQ(entries_of(f.List1()), QStringList{to_q("Inhalt " + c.on_disk.substr(0, 2))});
    }
    for (const Case& c : cases)
        f.archive()->File1->set_selected(row_of(f.archive()->File1, c.shown), true);
    f.archive()->loeschbutton_Click();
    EXPECT_TRUE(txt_files().empty());
    // The desktop's trash takes no name that is not UTF-8: that one is
    // deleted for good only once the user agreed.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.losses[0].contains(QString::fromUtf8("\u201EHalleä.txt\u201C kann nicht")))
        << dialogs.losses[0].toStdString();
}

TEST_F(FileList, ClickAndArrowKeysShowTheEntryWithTheFocus) {
    write_file("a.txt", "erste\n");
    write_file("b.txt", "zweite\n");
    write_file("c.txt", "dritte\n");
    Form1& f = load();
    QTest::mouseClick(f.archive()->File1->viewport(), Qt::LeftButton, {},
                      centre_of(f.archive()->File1, 1));
    EXPECT_EQ(entries_of(f.List1()), QStringList{"zweite"});
    QTest::keyClick(f.archive()->File1, Qt::Key_Down);
    EXPECT_EQ(entries_of(f.List1()), QStringList{"dritte"});
    // After the display was emptied, a click on the focus entry shows it again.
    f.archive()->File1_refresh();
    f.archive()->select_file_entry("c.txt");
    f.shown_printout() = {};
    QTest::mouseClick(f.archive()->File1->viewport(), Qt::LeftButton, {},
                      centre_of(f.archive()->File1, 2));
    EXPECT_EQ(entries_of(f.List1()), QStringList{"dritte"});
}

// What is selected is what is shown: the entry chosen by name is shown.
TEST_F(FileList, SelectingByNameSelectsOnlyThatEntryAndShowsIt) {
    write_file("a.txt", "A\n");
    write_file("b.txt", "B\n");
    write_file("c.txt", "C\n");
    Form1& f = load();
    f.archive()->File1->set_selected(0, true);
    f.archive()->File1->set_selected(2, true);
    EXPECT_EQ(f.List1()->count(), 0);  // two selected: none is on screen
    f.archive()->select_file_entry("b.txt");
    EXPECT_EQ(selected_rows(f.archive()->File1), std::vector<int>{1});
    EXPECT_EQ(f.archive()->File1->current_row(), 1);
    EXPECT_EQ(entries_of(f.List1()), QStringList{"B"});
}

TEST_F(FileList, TabbingIntoTheListShowsNothing) {
    write_file("a.txt", "text\n");
    Form1& f = load();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.readout()->Text1->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    f.archive()->File1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(f.List1()->count(), 0);
    EXPECT_TRUE(selected_rows(f.archive()->File1).empty());
}

TEST_F(FileList, ClickWithoutAFocusEntryShowsNothing) {
    write_file("a.txt", "text\n");
    Form1& f = load();
    f.List1()->addItem("alt");
    f.archive()->File1_Click();
    EXPECT_EQ(entries_of(f.List1()), QStringList{"alt"});
}

}  // namespace
}  // namespace velko::test
