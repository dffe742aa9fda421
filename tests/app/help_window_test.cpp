// The help panel and the layout that follows the window's size.
#include <QDir>
#include <filesystem>

#include "platform/file_io.h"
#include "support/form_fixture.h"

namespace velko::test {
namespace {

using Help = FormTest;

// Tab index 2 leads to dateiname.htm in the start folder, and the panel then covers the whole
// window rectangle.
TEST_F(Help, InfoShowsThePageOfTheShownTabOverTheWholeWindow) {
    write_file("dateiname.htm", "<html><body>Dateinamen</body></html>");
    Form1& f = load();
    f.SSTab1()->setCurrentIndex(2);
    f.help()->infobutton_Click();
    const QUrl shown = f.help()->infobrowser->source();
    EXPECT_EQ(shown.scheme(), "file") << shown.toString().toStdString();
    EXPECT_EQ(QDir::toNativeSeparators(shown.toLocalFile()).toStdString(),
              (std::filesystem::path(f.state().start_folder) / "dateiname.htm").string());
    EXPECT_TRUE(f.help()->infobrowser->toPlainText().contains("Dateinamen"));
    EXPECT_TRUE(f.help()->isVisible());
    EXPECT_EQ(f.help()->geometry(), f.rect());
    f.SSTab1()->setCurrentIndex(0);  // changing the tab underneath keeps the page
    EXPECT_TRUE(f.help()->infobrowser->source().toString().endsWith("/dateiname.htm"));
    f.help()->Infoendebutton_Click();
    EXPECT_FALSE(f.help()->isVisible());
}

// A missing page is no white page: it says where it was looked for and how
// the pages come into the working folder.
TEST_F(Help, AMissingPageSaysWhereItWasLookedForAndHowToGetIt) {
    // Tab 3 asks for tolvaris.htm, which this test never writes into the folder.
    Form1& f = load();
    f.SSTab1()->setCurrentIndex(3);
    f.help()->infobutton_Click();
    EXPECT_TRUE(f.help()->isVisible());
    const QString shown = f.help()->infobrowser->toPlainText();
    EXPECT_TRUE(shown.contains("Diese Hilfeseite fehlt")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(
        QDir::toNativeSeparators(QString::fromStdString((folder() / "tolvaris.htm").string()))))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("VELKO_DATEN"));
}

TEST_F(Help, ATallerWindowMakesTheDisplayAsTallAndTheBrowserFollows) {
    Form1& f = load();
    const QRect before = f.List1()->geometry();
    // Only the display's height follows the window; its width and left edge stay as they were.
    f.resize(f.width(), f.height() + 150);
    EXPECT_EQ(f.List1()->height(), f.height());
    EXPECT_EQ(f.List1()->width(), before.width());
    EXPECT_EQ(f.List1()->x(), before.x());
    // The outer frame height is taken times 15: for an outer height of 600 pixels the browser gets
    // (9000 - 1300) / 15 = 513 pixels with integer division, and the close button sits at (9000 -
    // 1000) / 15 = 533.
    const int outer_h = f.frameGeometry().height() * 15;
    EXPECT_EQ(f.help()->infobrowser->height(), (outer_h - 1300) / 15);
    EXPECT_EQ(f.help()->Infoendebutton->y(), (outer_h - 1000) / 15);
    const QRect tabs = f.SSTab1()->geometry();
    f.resize(200, 100);  // very small: nothing breaks, other controls stay
    EXPECT_EQ(f.SSTab1()->geometry(), tabs);
}

TEST_F(Help, AFolderWithUmlautsAndHashStillFindsItsPagesAndIsSavedAsWindows1252) {
    // The literal is split so the hex escape \xBC ends there; written together, \xBCc would be
    // read as one escape.
    const auto sub = folder() / path_from_utf8(
                                    "Ausdr\xC3\xBC"
                                    "cke #1");  // UTF-8 on disk
    std::filesystem::create_directory(sub);
    // The new folder becomes the working folder, where the page for tab 0, auslesen.htm, is then
    // found.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(utf8_from_path(sub))));
    ASSERT_TRUE(
        write_file_atomically(sub / "auslesen.htm", "<html><body>Auslesen</body></html>").ok);
    Form1& f = load();
    f.help()->infobutton_Click();
    EXPECT_EQ(QDir::toNativeSeparators(f.help()->infobrowser->source().toLocalFile()).toStdString(),
              utf8_from_path(sub / "auslesen.htm"));
    EXPECT_TRUE(f.help()->infobrowser->toPlainText().contains("Auslesen"));
    // Ending the program writes velko.ini into that same folder.
    f.endebutton_Click();
    auto lines = split_ini_lines(*read_whole_file(sub / "velko.ini"));
    // Entry 19 of the ini lines, counted from zero, holds the folder; in Windows-1252 the ü is the
    // single byte 0xFC, so the saved name differs from the UTF-8 bytes on disk, and the expected
    // literal is split again so the escape stops before c.
    EXPECT_TRUE(lines.at(19).ends_with(
        std::string(1, static_cast<char>(std::filesystem::path::preferred_separator)) +
        "Ausdr\xFC"
        "cke #1"))
        << lines.at(19);
}

}  // namespace
}  // namespace velko::test
