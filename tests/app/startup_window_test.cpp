// Start-up and shutdown of the window, in simulated time with a fake port.
#include <QCloseEvent>
#include <QDir>
#include <QListWidget>
#include <QTest>

#include <filesystem>

#include "archive/file_list.h"
#include "platform/file_io.h"
#include "support/form_fixture.h"

namespace velko::test {
namespace {

using StartUp = FormTest;

std::string defaults_file(const std::string& folder) {
    return " 1 \r\n9600\r\nkein Drucker ausgew\xE4hlt\r\nkein font ausgew\xE4hlt\r\n 10 \r\n 10 "
           "\r\n"
           " 0 \r\n 3 \r\n 75 \r\n 5 \r\n 5 \r\nAutomat1\r\n13572468\r\nlES     \r\n"
           " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n" +
           folder + "\r\n\r\n";
}

TEST_F(StartUp, FirstStartWritesTheDefaultsAndAnEmptySearchList) {
    Form1& f = load();
    EXPECT_EQ(read_file("velko.ini"), defaults_file(f.state().start_folder));
    EXPECT_EQ(read_file("velkos.ini"), "");
}

// Folders are UTF-8 to the program and names on disk too, also where
// Windows-1252 has no letter for them (on Windows the ANSI code page would
// read such a path wrongly): the printouts there are listed, shown and deleted.
TEST_F(StartUp, AWorkingFolderNamedBeyondWindows1252HoldsThePrintouts) {
    namespace fs = std::filesystem;
    const fs::path sub = folder() / fs::path(u8"J\u00f6rg \u0141ukasz");
    fs::create_directory(sub);
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdU16String(sub.u16string())));
    const fs::path printout = sub / fs::path(u8"Pr\u00fcfung.txt");
    ASSERT_TRUE(write_file_atomically(printout, "Kasse 12,50\n").ok);
    Form1& f = load();
    ASSERT_EQ(f.archive()->File1->count(), 1);
    EXPECT_EQ(f.archive()->File1->text(0), QString::fromUtf8("Pr\u00fcfung.txt"));
    f.archive()->show_printout(0);
    ASSERT_EQ(f.List1()->count(), 1);
    EXPECT_EQ(f.List1()->item(0)->text(), "Kasse 12,50");
    f.archive()->File1->set_selected(0, true);
    f.archive()->loeschbutton->click();
    EXPECT_FALSE(fs::exists(printout));
    EXPECT_EQ(f.archive()->File1->count(), 0);
    f.endebutton_Click();
    // The settings keep their files beside the printouts; the card folder
    // line stays empty, as Windows-1252 cannot name this folder.
    const auto ini = read_whole_file(sub / "velko.ini");
    ASSERT_TRUE(ini);
    EXPECT_EQ(split_ini_lines(*ini).at(19), "");
}

TEST_F(StartUp, EndsWaitingWithThePortOpenAndOnlyThePlugInWatchTicking) {
    Form1& f = load();
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: Warten ");
    EXPECT_FALSE(f.help()->isVisible());
    EXPECT_EQ(f.SSTab1()->currentIndex(), 0);
    EXPECT_FALSE(ticked(f.print()->Check9));  // the defaults say single column
    EXPECT_TRUE(f.isVisible());
    // Only the plug-in watcher runs while nothing happens (the port is open);
    // the others run while they have something to count.
    EXPECT_FALSE(f.reader().Timer1->is_active());
    EXPECT_FALSE(f.receive().Timer2->is_active());
    EXPECT_TRUE(f.watcher().Timer3->is_active());
    EXPECT_FALSE(f.start().Timer4->is_active());
    EXPECT_FALSE(f.tolvaris()->transfers.Timer5->is_active());
    EXPECT_FALSE(f.tolvaris()->link.Timer6->is_active());
    EXPECT_EQ(f.print()->Label15->text().count("  z.B."), 1);
    EXPECT_TRUE(f.MSComm1().is_open());
    EXPECT_EQ(port.settings(), (LineSettings{9600, 'N', 8, 1}));
    EXPECT_TRUE(port.dtr());
    EXPECT_FALSE(port.rts());
}

// The watch is armed at start: an adapter plugged in right after it starts a
// read-out without a click.
TEST_F(StartUp, AnAdapterPluggedInRightAfterStartIsReadOut) {
    Form1& f = load();
    port.clear_log();
    port.set_dsr(true);
    clock.advance_by(300);
    EXPECT_TRUE(f.start().running());
}

// The print tab's lists are out of sight at start: they are filled on the
// event loop's first turn after the window is shown, and what is saved at the
// end is the same as ever: an unknown printer gives the default one.
TEST_F(StartUp, PrinterAndFontListsFollowRightAfterTheWindowIsShown) {
    printers.printers = {"Buero", "Keller"};
    printers.default_name = "Keller";
    Form1& f = form();
    f.Form_Load();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.print()->Druckercombo->count(), 0);
    EXPECT_EQ(f.print()->schriftcombo->count(), 0);
    clock.advance_by(0);
    EXPECT_EQ(f.print()->Druckercombo->count(), 2);
    EXPECT_EQ(f.print()->Druckercombo->currentText(), "Keller");
    EXPECT_EQ(f.print()->schriftcombo->count(), 2);
    f.endebutton_Click();
    EXPECT_EQ(split_ini_lines(*read_file("velko.ini")).at(2), "Keller");
}

TEST_F(StartUp, ErrorTextsComeFromTheFileBesideTheProgram) {
    write_file("fehtolv",
               "1,\"Keine Karte\"\r\n1A,\"Karte voll, bitte leeren\"\r\n64,\"zu gross\"\r\n");
    Form1& f = load();
    EXPECT_EQ(f.state().fehlertexte[2], "Keine Karte");
    EXPECT_EQ(f.state().fehlertexte[27], "Karte voll, bitte leeren");
    EXPECT_EQ(f.state().fehlertexte[1], " ");
}

// The close box sends nothing and saves nothing by itself; what the user
// changed it asks about, "Ja" saving it, "Nein" dropping it, "Abbrechen" staying.
TEST_F(StartUp, TheCloseBoxAsksOnlyAboutChangesAndSendsNothing) {
    using Answer = Dialogs::Answer;
    struct Case {
        const char* what;
        bool change;
        Answer answer;
        bool asked, saved, ended;
    };
    for (const Case& c : {Case{"unchanged", false, Answer::cancel, false, false, true},
                          Case{"changed, Ja", true, Answer::yes, true, true, true},
                          Case{"changed, Nein", true, Answer::no, true, false, true},
                          Case{"changed, Abbrechen", true, Answer::cancel, true, false, false}}) {
        SCOPED_TRACE(c.what);
        restart();
        write_file("velkos.ini", "\"A = B\"\r\n");
        load();
        const auto ini = read_file("velko.ini");
        if (c.change) {
            form().readout()->Text1->setText("Anders");
            form().names()->Text10->setText("C = D");
            form().names()->Command10_Click();
        }
        form().tolvaris()->link.verbunden = true;
        port.clear_log();
        dialogs.messages.clear();
        dialogs.answer = c.answer;
        quits = 0;
        form().close();
        EXPECT_EQ(dialogs.messages.size(), c.asked ? 1u : 0u)
            << dialogs.messages.join("|").toStdString();
        if (c.saved) {
            EXPECT_EQ(split_ini_lines(*read_file("velko.ini")).at(11), "Anders");
            EXPECT_EQ(read_file("velkos.ini"), "\"A = B\"\r\n\"C = D\"\r\n");
        } else {
            EXPECT_EQ(read_file("velko.ini"), ini);
            EXPECT_EQ(read_file("velkos.ini"), "\"A = B\"\r\n");
        }
        EXPECT_EQ(port.written(), "");
        EXPECT_EQ(port.is_open(), !c.ended);
        EXPECT_EQ(quits, c.ended ? 1 : 0);
        EXPECT_EQ(form().isVisible(), !c.ended);
    }
}

TEST_F(StartUp, BeendenSavesSaysGoodbyeToTheDeviceAndEnds) {
    load();
    form().readout()->Text1->setText("Halle 3");
    form().names()->Text10->setText("Bistro = ALPHA 7");
    form().names()->Command10_Click();
    form().tolvaris()->link.verbunden = true;
    port.clear_log();
    ASSERT_EQ(form().endebutton()->text(), "Beenden");
    QTest::mouseClick(form().endebutton(), Qt::LeftButton);
    auto lines = split_ini_lines(*read_file("velko.ini"));
    EXPECT_EQ(lines.at(11), "Halle 3");
    EXPECT_EQ(read_file("velkos.ini"), "\"Bistro = ALPHA 7\"\r\n");
    EXPECT_EQ(port.written(), "\xDF");
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StartUp, SettingsThatCannotBeSavedAreReportedAndTheProgramStillEnds) {
    load();
    files.fail("Schreibgeschützt");
    form().endebutton_Click();
    files.heal();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("Einstellungen konnten nicht gespeichert werden"));
    EXPECT_TRUE(dialogs.messages[0].contains("Schreibgeschützt"));
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(quits, 1);
}

TEST_F(StartUp, DefaultsThatCannotBeWrittenDoNotLoopAndStillApply) {
    files.fail("voll");
    Form1& f = load();
    files.heal();
    EXPECT_FALSE(read_file("velko.ini"));
    EXPECT_EQ(f.readout()->Text1->text(), "Automat1");
    EXPECT_EQ(f.readout()->comcombo->currentText(), "COM 1");
    EXPECT_EQ(f.readout()->baudcombo->currentText(), "9600");
    EXPECT_EQ(f.readout()->Text3->text(), "13572468lES     ");
    EXPECT_TRUE(f.watcher().Timer3->is_active());  // start-up went on to its last step
}

TEST_F(StartUp, TheCloseBoxAsksBeforeGivingUpAPrintoutThatCouldNotBeWritten) {
    Form1& f = load();
    files.fail("voll", (folder() / "2").string());
    port.send_now(std::string(40, 'x'));
    clock.advance_by(3000);
    dialogs.answer_ok = false;
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(quits, 0);
    dialogs.answer_ok = true;
    f.close();
    files.heal();
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace velko::test
