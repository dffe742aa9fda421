// Renaming and deleting the selected stored printouts, also in a folder that
// refuses both.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "archive_fixture.h"
#include "platform/file_io.h"

namespace velko::test {
namespace {

struct RenameCase {
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::vector<QCheckBox * NameTab::*> ticked;
    std::string renamed;             // the file selected for renaming
    std::vector<std::string> after;  // the .txt files afterwards
    std::string selected;            // the entry selected afterwards: the renamed file
};

void PrintTo(const RenameCase& c, std::ostream* os) {
    *os << c.label;
}

class Rename : public ArchiveTest, public ::testing::WithParamInterface<RenameCase> {};

const std::string kNoFields = "Kasse 12,50\n";
const std::string kHall3 = "\x1BK#Halle 3\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Rename,
    ::testing::Values(
        // The name already is what the options give: the next counter name.
        RenameCase{"same_name_counts_on",
                   {{"20061205_1430_0815.txt", vdai_printout()}},
                   {&NameTab::Check12},
                   "20061205_1430_0815.txt",
                   {"20061205_1430_0815_01.txt"},
                   "20061205_1430_0815_01.txt"},
        RenameCase{
            "counter_skips_taken_names",
            {{"20061205_1430_0815.txt", vdai_printout()}, {"20061205_1430_0815_01.txt", kNoFields}},
            {&NameTab::Check12},
            "20061205_1430_0815.txt",
            {"20061205_1430_0815_01.txt", "20061205_1430_0815_02.txt"},
            "20061205_1430_0815_02.txt"},
        // Without a printed time the first 15 characters of the old name are the time.
        RenameCase{"old_name_gives_the_time",
                   {{"20061205_143005.txt", kHall3}},
                   {&NameTab::Check13},
                   "20061205_143005.txt",
                   {"20061205_143005_3.txt"},
                   "20061205_143005_3.txt"},
        RenameCase{"short_name_stays",
                   {{"kurz_1234.txt", kHall3}},
                   {&NameTab::Check13},
                   "kurz_1234.txt",
                   {"kurz_1234.txt"},
                   "kurz_1234.txt"},
        RenameCase{"reconstruction_loses_its_D",
                   {{"D20070101_120000.txt", vdai_printout()}},
                   {&NameTab::Check12},
                   "D20070101_120000.txt",
                   {"20070101_120000.txt"},
                   "20070101_120000.txt"},
        // The name without D is taken: nothing is written over.
        RenameCase{"reconstruction_never_replaces",
                   {{"D20070101_120000.txt", "neu\n"}, {"20070101_120000.txt", "alt\n"}},
                   {},
                   "D20070101_120000.txt",
                   {"20070101_120000.txt", "D20070101_120000.txt"},
                   "D20070101_120000.txt"}),
    [](const auto& c) { return std::string(c.param.label); });

TEST_P(Rename, RenamesAfterTheOptions) {
    const RenameCase& c = GetParam();
    for (const auto& [name, bytes] : c.files) write_file(name, bytes);
    Form1& f = load();
    for (auto box : c.ticked) (f.names()->*box)->setCheckState(Qt::Checked);
    f.archive()->File1->set_selected(row_of(f.archive()->File1, QString::fromStdString(c.renamed)),
                                     true);
    f.archive()->renamebutton->click();
    EXPECT_EQ(txt_files(), c.after);
    for (const auto& [name, bytes] : c.files) {
        // Every printout is still there with its bytes, under one name or another.
        bool found = false;
        for (const auto& n : txt_files()) found = found || read_file(n) == bytes;
        EXPECT_TRUE(found) << name;
    }
    EXPECT_EQ(selected_rows(f.archive()->File1).size(), 1u);
    ASSERT_GE(f.archive()->File1->current_row(), 0);
    EXPECT_EQ(current_text(f.archive()->File1).toStdString(), c.selected);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

using RenameSeveral = ArchiveTest;

TEST_F(RenameSeveral, EachIsNamedByItsOwnPrintoutAndTheSelectionFollowsThemAll) {
    write_file("20061205_143005.txt", "\x1BK#Halle 1\n");
    write_file("20061205_143006.txt", "\x1BK#Halle 2\n");
    write_file("20061205_143007.txt", "\x1BK#Halle 3\n");
    write_file("Dx_rekonstruktion.txt", "roh\n");
    Form1& f = load();
    f.names()->Check13->setCheckState(Qt::Checked);
    for (int row : {0, 2, 3}) f.archive()->File1->set_selected(row, true);
    f.archive()->renamebutton_Click();
    EXPECT_EQ(txt_files(),
              (std::vector<std::string>{"20061205_143005_1.txt", "20061205_143006.txt",
                                        "20061205_143007_3.txt", "x_rekonstruktion.txt"}));
    EXPECT_EQ(selected_rows(f.archive()->File1), (std::vector<int>{0, 2, 3}));
    // Several are selected: none of them is on screen.
    EXPECT_EQ(f.List1()->count(), 0);
}

// The renamed file moves in the sorted list; the selection and the display
// go with it, so "Löschen" takes the file the user has just seen renamed.
TEST_F(RenameSeveral, DeleteAfterRenameRemovesTheRenamedFile) {
    write_file("20061205_143005.txt", kHall3);
    write_file("20061205_143005_2.txt", "Nr 2\n");
    write_file("20061205_143006.txt", "Nr 6\n");
    Form1& f = load();
    f.names()->Check13->setCheckState(Qt::Checked);
    f.archive()->File1->set_selected(0, true);
    EXPECT_EQ(entries_of(f.List1()), QStringList{"Halle 3"});
    f.archive()->renamebutton->click();
    ASSERT_EQ(txt_files(),
              (std::vector<std::string>{"20061205_143005_2.txt", "20061205_143005_3.txt",
                                        "20061205_143006.txt"}));
    EXPECT_EQ(selected_rows(f.archive()->File1), std::vector<int>{1});
    EXPECT_EQ(current_text(f.archive()->File1), "20061205_143005_3.txt");
    EXPECT_EQ(entries_of(f.List1()), QStringList{"Halle 3"});
    f.archive()->loeschbutton->click();
    EXPECT_EQ(txt_files(),
              (std::vector<std::string>{"20061205_143005_2.txt", "20061205_143006.txt"}));
}

// A second entry chosen with the first leaves nothing on screen; taking one
// away again shows the one that stays.
TEST_F(RenameSeveral, TheDisplayShowsOnlyASingleSelection) {
    write_file("a.txt", "Nr A\n");
    write_file("b.txt", "Nr B\n");
    Form1& f = load();
    f.archive()->File1->set_selected(0, true);
    EXPECT_EQ(entries_of(f.List1()), QStringList{"Nr A"});
    f.archive()->File1->set_selected(1, true);
    EXPECT_EQ(f.List1()->count(), 0);
    f.archive()->File1->set_selected(0, false);
    EXPECT_EQ(entries_of(f.List1()), QStringList{"Nr B"});
}

struct DeleteCase {
    const char* label;
    std::vector<int> selected;
    std::vector<int> left;  // the numbers of the files left
    std::vector<int> selected_after;
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.label;
}

class Delete : public ArchiveTest, public ::testing::WithParamInterface<DeleteCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, Delete,
                         ::testing::Values(DeleteCase{"two_and_five", {2, 5}, {0, 1, 3, 4, 6}, {4}},
                                           DeleteCase{"first", {0}, {1, 2, 3, 4, 5, 6}, {}},
                                           DeleteCase{"last", {6}, {0, 1, 2, 3, 4, 5}, {5}},
                                           DeleteCase{"all", {0, 1, 2, 3, 4, 5, 6}, {}, {}},
                                           DeleteCase{"none", {}, {0, 1, 2, 3, 4, 5, 6}, {}}),
                         [](const auto& c) { return std::string(c.param.label); });

TEST_P(Delete, DeletesTheSelectedAndSelectsTheOneBeforeTheLast) {
    const DeleteCase& c = GetParam();
    for (int i = 0; i < 7; ++i)
        write_file("p" + std::to_string(i) + ".txt", "Nr " + std::to_string(i) + "\n");
    Form1& f = load();
    f.archive()->show_printout(0);
    for (int row : c.selected) f.archive()->File1->set_selected(row, true);
    f.archive()->loeschbutton->click();
    std::vector<std::string> left;
    for (int i : c.left) left.push_back("p" + std::to_string(i) + ".txt");
    EXPECT_EQ(txt_files(), left);
    EXPECT_EQ(f.archive()->File1->count(), static_cast<int>(left.size()));
    EXPECT_EQ(selected_rows(f.archive()->File1), c.selected_after);
    // The entry selected afterwards is the one on screen, or nothing is.
    QStringList shown;
    for (int row : c.selected_after)
        shown.push_back(QString::fromStdString("Nr " + left.at(row).substr(1, 1)));
    EXPECT_EQ(entries_of(f.List1()), shown);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A rename that cannot be done leaves both files and says why in the status
// line, never in a message box.
TEST_F(RenameSeveral, ATakenNameIsToldInTheStatusLine) {
    write_file("D20070101_120000.txt", "neu\n");
    write_file("20070101_120000.txt", "alt\n");
    Form1& f = load();
    f.archive()->File1->set_selected(row_of(f.archive()->File1, "D20070101_120000.txt"), true);
    f.archive()->renamebutton->click();
    EXPECT_EQ(read_file("20070101_120000.txt"), "alt\n");
    EXPECT_EQ(read_file("D20070101_120000.txt"), "neu\n");
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("Ausdruck nicht umbenannt: D20070101_120000.txt: der neue Name "
                                "ist schon vergeben"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

using Trash = ArchiveTest;

// The printout a mistaken "Löschen" took can be restored from the trash.
TEST_F(Trash, DeletedPrintoutLiesInTheTrashWithItsBytes) {
    write_file("20061205_1430_3.txt", kHall3);
    write_file("20061205_1431_3.txt", kNoFields);
    Form1& f = load();
    f.archive()->File1->set_selected(1, true);
    f.archive()->loeschbutton->click();
    EXPECT_EQ(txt_files(), std::vector<std::string>{"20061205_1430_3.txt"});
    EXPECT_EQ(read_whole_file(trash_folder() / "files" / "20061205_1431_3.txt"), kNoFields);
    EXPECT_TRUE(std::filesystem::exists(trash_folder() / "info" / "20061205_1431_3.txt.trashinfo"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("1 Ausdruck(e) in den Papierkorb verschoben"));
}

// A new home has no data folder, so no trash yet: it is made where the
// desktop makes it, and the printout goes there.
TEST_F(Trash, AHomeWithoutADataFolderGetsItsTrashMade) {
    write_file("20061205_1431_3.txt", kNoFields);
    Form1& f = load();
    const std::filesystem::path fresh = data_home() / "neu" / "share";
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(fresh.string()));
    f.archive()->File1->set_selected(0, true);
    f.archive()->loeschbutton->click();
    EXPECT_TRUE(txt_files().empty());
    EXPECT_EQ(read_whole_file(fresh / "Trash" / "files" / "20061205_1431_3.txt"), kNoFields);
    // Qt 6.4 would otherwise have made a "trash" of the archive folder itself.
    EXPECT_FALSE(std::filesystem::exists(folder() / "files"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("1 Ausdruck(e) in den Papierkorb verschoben"));
}

// Where no trash can take the files (here the data folder cannot be made: a
// file has its name), nothing is deleted for good unasked; "Abbrechen" keeps them.
TEST_F(Trash, WithoutATrashDeletingForGoodIsAskedFirst) {
    write_file("20061205_1430_3.txt", kHall3);
    write_file("20061205_1431_3.txt", kNoFields);
    write_file("kein-ordner", "");
    Form1& f = load();
    qputenv("XDG_DATA_HOME",
            QByteArray::fromStdString((folder() / "kein-ordner" / "share").string()));
    for (bool agreed : {false, true}) {
        SCOPED_TRACE(agreed ? "agreed" : "cancelled");
        dialogs.messages.clear();
        dialogs.answer_ok = agreed;
        f.archive()->File1->set_selected(0, true);
        f.archive()->File1->set_selected(1, true);
        f.archive()->loeschbutton->click();
        ASSERT_EQ(dialogs.losses.size(), agreed ? 2 : 1);
        EXPECT_TRUE(dialogs.losses.back().startsWith(QString::fromUtf8(
            "VELKO: 2 Ausdrucke können nicht in den Papierkorb verschoben werden")))
            << dialogs.losses.back().toStdString();
        EXPECT_EQ(txt_files().size(), agreed ? 0u : 2u);
        EXPECT_EQ(f.statuszeile()->text(),
                  agreed
                      ? QString::fromUtf8(
                            "2 Ausdruck(e) endgültig gelöscht (der Ordner hat keinen Papierkorb)")
                      : QString::fromUtf8("2 Ausdruck(e) nicht gelöscht: kein Papierkorb"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder() / "files"));
}

using ReadOnlyFolder = ArchiveTest;

TEST_F(ReadOnlyFolder, DeleteSaysSoInGermanAndRenameStaysSilent) {
    VELKO_NEED_PART(mount_own_folder(), "a tmpfs mount over the test folder (needs root)");
    write_file("20061205_143005.txt", kHall3);
    write_file("20061205_143006.txt", kHall3);
    Form1& f = load();
    ASSERT_TRUE(set_read_only(true));
    const auto before = txt_files();

    f.names()->Check13->setCheckState(Qt::Checked);
    f.archive()->File1->set_selected(0, true);
    f.archive()->renamebutton->click();
    EXPECT_EQ(txt_files(), before);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(f.archive()->File1->count(), 2);
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("Ausdruck nicht umbenannt: 20061205_143005.txt: ") +
                  QString::fromLocal8Bit(std::strerror(EROFS)));

    f.archive()->File1->set_selected(0, true);
    f.archive()->File1->set_selected(1, true);
    f.archive()->loeschbutton->click();
    EXPECT_EQ(txt_files(), before);
    EXPECT_EQ(f.archive()->File1->count(), 2);
    // No trash takes them; asked and agreed, the delete fails with the reason.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.losses.size(), 1);
    EXPECT_TRUE(dialogs.messages[1].contains(
        QString::fromUtf8("2 Ausdruck(e) konnten nicht gelöscht werden")))
        << dialogs.messages[1].toStdString();
    EXPECT_TRUE(dialogs.messages[1].contains("20061205_143006.txt"));
    ASSERT_TRUE(set_read_only(false));
}

}  // namespace
}  // namespace velko::test
