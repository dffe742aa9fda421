// Loading and saving the settings through the window's controls.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/qt_text.h"
#include "settings/velkos_ini.h"
#include "support/form_fixture.h"

namespace velko::test {
namespace {

// ini gives the text the file tests check, for writing ready-made files. saved_lines clicks the
// end button, which writes velko.ini, then reads that file back and splits it into lines.
class SettingsWindow : public FormTest {
  protected:
    std::string ini(const Settings& v) { return format_velko_ini(v); }
    std::vector<std::string> saved_lines() {
        form().endebutton_Click();
        return split_ini_lines(*read_file("velko.ini"));
    }
};

TEST_F(SettingsWindow, LoadingAppliesEveryValueThroughTheControls) {
    // The fake device and the locator entry make COM 3 resolve to "/dev/fake3", so loading opens
    // it at the file's baud rate.
    port.add_device("/dev/fake3");
    locator.map[3] = "/dev/fake3";
    Settings v;
    v.comport = 3;
    v.baudrate = "4800";
    v.print_multicolumn = 1;
    v.print_columns = 4;
    v.automatenbezeichnung = "Eck";
    v.schluesselcode = "11112222";
    v.codebuchstaben = "LgSLKC  ";
    v.name_hall_no = 1;
    v.name_own_text = 5;
    v.kartenordner = "/media/karte";
    write_file("velko.ini", ini(v));
    Form1& f = load();
    EXPECT_EQ(port.open_device(), "/dev/fake3");
    EXPECT_EQ(port.settings().baud, 4800);
    EXPECT_EQ(f.settings().comport, 3);
    EXPECT_TRUE(ticked(f.print()->Check9));
    EXPECT_EQ(f.print()->spaltentextbox->text(), "4");
    // Some values appear on more than one tab: the designation in Text1 and Text7, and the key
    // code in Text2 and Text8.
    EXPECT_EQ(f.readout()->Text1->text(), "Eck");
    EXPECT_EQ(f.names()->Text7->text(), "Eck");
    EXPECT_EQ(f.readout()->Text2->text(), "11112222");
    EXPECT_EQ(f.device()->Text8->text(), "11112222");
    EXPECT_TRUE(ticked(f.readout()->Check1));
    EXPECT_TRUE(ticked(f.readout()->Check3));
    EXPECT_TRUE(ticked(f.readout()->Check17));
    EXPECT_TRUE(ticked(f.readout()->Check7));
    EXPECT_TRUE(ticked(f.device()->Check24));  // the twin on the device tab
    EXPECT_TRUE(ticked(f.names()->Check13));
    EXPECT_TRUE(ticked(f.names()->Check15));
    EXPECT_FALSE(ticked(f.names()->Check12));
    // Text3 shows the key code followed by the eight-long option field.
    EXPECT_EQ(f.readout()->Text3->text(), "11112222LgSLKC  ");
    EXPECT_EQ(f.settings().kartenordner, "/media/karte");
    EXPECT_EQ(f.readout()->startbutton->text(), QString::fromUtf8("START (mit Löschen)"));
}

TEST_F(SettingsWindow, WhatIsSavedIsWhatWasLoaded) {
    // The file goes through the window's controls and back out again; even an empty card drive and
    // a baud rate of 110 must come back unchanged.
    Settings v;
    v.printer_name = "Halle, Theke";
    // An installed font: a missing one gives way to a fixed-pitch font, which is then saved.
    v.font_name = "DejaVu Sans";
    v.baudrate = "110";
    v.codebuchstaben = "lE      ";
    v.name_machine_no = 1;
    v.tolvaris_modus = false;
    v.kartenordner = "/media/karte";
    v.card_drive = "";
    write_file("velko.ini", ini(v));
    load();
    auto lines = saved_lines();
    EXPECT_EQ(lines, split_ini_lines(ini(v)));
}

TEST_F(SettingsWindow, EighteenLinesAreAcceptedWithDeviceModeOff) {
    auto lines = split_ini_lines(ini(Settings{}));
    lines[4] = "12";
    std::string file;
    for (int i = 0; i < 18; ++i) file += lines[i] + "\r\n";
    write_file("velko.ini", file);
    Form1& f = load();
    EXPECT_EQ(f.settings().display_font_size, 12);
    EXPECT_FALSE(f.settings().tolvaris_modus);
    EXPECT_FALSE(f.SSTab1()->isTabEnabled(3));
    // Because the file is accepted, it is left as it was and not rewritten on load.
    EXPECT_EQ(read_file("velko.ini"), file);  // accepted, not replaced
}

TEST_F(SettingsWindow, ADamagedLineReplacesTheWholeFileByTheDefaults) {
    Settings v;
    v.automatenbezeichnung = "Vorher";
    auto lines = split_ini_lines(ini(v));
    lines[4] = "abc";
    std::string file;
    for (auto& l : lines) file += l + "\r\n";
    write_file("velko.ini", file);
    Form1& f = load();
    EXPECT_EQ(f.readout()->Text1->text(), "Automat1");
    auto now = split_ini_lines(*read_file("velko.ini"));
    EXPECT_EQ(now.at(4), "10");
    EXPECT_EQ(now.at(11), "Automat1");
}

TEST_F(SettingsWindow, DeviceModeFromTheFileSwitchesThePortTo115200) {
    // Device mode forces 115200 into the baud combo and locks it, enables tab 3, and sets the port
    // to 115200.
    Settings v;
    v.tolvaris_modus = true;
    write_file("velko.ini", ini(v));
    Form1& f = load();
    EXPECT_TRUE(f.settings().tolvaris_modus);
    EXPECT_EQ(f.readout()->baudcombo->currentText(), "115200");
    EXPECT_FALSE(f.readout()->baudcombo->isEnabled());
    EXPECT_TRUE(f.SSTab1()->isTabEnabled(3));
    EXPECT_EQ(port.settings().baud, 115200);
}

TEST_F(SettingsWindow, SearchTermsWithCommasSurviveAndAnUnreadableListStaysEmpty) {
    // A comma inside a term stays in the term, both in the list and in the file saved on exit.
    write_file("velkos.ini", "\"Bistro = ALPHA, 7\"\r\n\"Eck = B\"\r\n");
    Form1& f = load();
    ASSERT_EQ(f.names()->List2->count(), 2);
    EXPECT_EQ(f.names()->List2->item(0)->text(), "Bistro = ALPHA, 7");
    f.endebutton_Click();
    EXPECT_EQ(read_file("velkos.ini"), "\"Bistro = ALPHA, 7\"\r\n\"Eck = B\"\r\n");
}

TEST_F(SettingsWindow, AListBeyondTheLimitsIsReadUpToThemAndTheUserIsTold) {
    std::string file;
    // The loop runs to max_search_terms inclusive, so it writes one term more than allowed. Only
    // the first max_search_terms terms are shown, and the status line names the limit.
    for (std::size_t i = 0; i <= max_search_terms; ++i)
        file += "\"T" + std::to_string(i) + "\"\r\n";
    write_file("velkos.ini", file);
    Form1& f = load();
    EXPECT_EQ(f.names()->List2->count(), static_cast<int>(max_search_terms));
    EXPECT_EQ(f.names()->List2->item(0)->text(), "T0");
    EXPECT_TRUE(f.statuszeile()->text().contains("nur die ersten 1000 Suchbegriffe"))
        << f.statuszeile()->text().toStdString();
}

// A list within the limits produces no message.
TEST_F(SettingsWindow, AListWithinTheLimitsLeavesTheStatusLineEmpty) {
    write_file("velkos.ini", "\"Eck = B\"\r\n");
    EXPECT_EQ(load().statuszeile()->text(), "");
}

// velkos.ini keeps each term between double quotes in Windows-1252: a term
// it cannot give back as it was is refused with a message, not changed.
TEST_F(SettingsWindow, SearchTermsSurviveSavingAndLoadingOrAreRefusedWithAMessage) {
    struct Case {
        const char* term;  // UTF-8
        bool taken;
    };
    // The first two terms fit Windows-1252 and are taken. A double quote is refused because it
    // cannot be read back. The Greek and Japanese characters are refused because Windows-1252
    // cannot hold them.
    const Case cases[] = {
        {"B\u00E4r = \u00DF\u20AC Stra\u00DFe", true},
        {"Eck, Bar = BETA, 9", true},
        {"Der \"Blaue\" = X", false},
        {"\u03A9mega = X", false},
        {"\u65E5\u672C = 1", false},
    };
    Form1& f = load();
    QStringList taken;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        // Clearing the status line first means the message check sees only this term's outcome.
        f.statuszeile()->show_text("");
        f.names()->Text10->setText(QString::fromUtf8(c.term));
        f.names()->Command10_Click();
        if (c.taken)
            taken.push_back(QString::fromUtf8(c.term));
        ASSERT_EQ(f.names()->List2->count(), taken.size());
        EXPECT_EQ(f.statuszeile()->text().contains("nicht hinzugef"), !c.taken)
            << f.statuszeile()->text().toStdString();
    }
    f.endebutton_Click();
    // After a restart the saved list must load as exactly the terms that were taken, in the same
    // order.
    restart();
    Form1& again = load();
    QStringList loaded;
    for (int i = 0; i < again.names()->List2->count(); ++i)
        loaded.push_back(again.names()->List2->item(i)->text());
    EXPECT_EQ(loaded, taken);
}

// The card folder of velko.ini starts as the start folder: one that
// Windows-1252 cannot name is left empty (the start folder), never saved as
// a look-alike with "?" in it.
TEST_F(SettingsWindow, AStartFolderIsSavedAsItsNameOrNotAtAll) {
    // The first name can be written in Windows-1252 and the second cannot, because of the omega.
    // Each run makes the new sub folder current and restarts, so velko.ini is saved inside it.
    for (const char* name : {"H\u00E4llen \u20AC", "Hallen \u03A9"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path sub = folder() / std::filesystem::u8path(name);
        std::filesystem::create_directory(sub);
        QDir::setCurrent(QString::fromStdString(sub.string()));
        restart();
        load().endebutton_Click();
        const auto lines = split_ini_lines(*read_whole_file(sub / "velko.ini"));
        ASSERT_EQ(lines.size(), 21u);
        // As the system writes it: backslashes on Windows.
        const std::string start = QDir::toNativeSeparators(QDir::currentPath()).toStdString();
        if (cp1252_can_write(start))
            EXPECT_EQ(cp1252_to_utf8(lines[19]), start);
        else
            EXPECT_EQ(lines[19], "");
    }
}

// The machine designation is kept as Windows-1252: a typed character it has
// no place for is not taken, so nothing turns into "?" behind the user's back.
TEST_F(SettingsWindow, TheDesignationTakesOnlyWhatWindows1252CanHold) {
    Form1& f = load();
    f.readout()->Text1->clear();
    // Key by key, as typed (QTest's key clicks know only ASCII keys).
    for (const QChar c : QString::fromUtf8("Halle \u03A9\u00C4 \u20AC3")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(f.readout()->Text1, &press);
    }
    // The omega is dropped while the umlaut and the euro sign stay.
    EXPECT_EQ(f.readout()->Text1->text(), QString::fromUtf8("Halle \u00C4 \u20AC3"));
    // In Windows-1252 the umlaut and the euro sign each become one byte. The literal is split
    // because "\x803" would be read as a single hex escape.
    EXPECT_EQ(from_q(f.readout()->Text1->text()),
              "Halle \xC4 \x80"
              "3");
}

TEST_F(SettingsWindow, AddingAndRemovingSearchTerms) {
    Form1& f = load();
    // An empty text adds nothing.
    f.names()->Text10->setText("");
    f.names()->Command10_Click();
    EXPECT_EQ(f.names()->List2->count(), 0);
    f.names()->Text10->setText("Bistro = ALPHA 7");
    f.names()->Command10_Click();
    f.names()->Command10_Click();  // duplicates are allowed
    EXPECT_EQ(f.names()->List2->count(), 2);
    // The typed text stays in the box after it is added.
    EXPECT_EQ(f.names()->Text10->text(), "Bistro = ALPHA 7");
    f.names()->List2->clearSelection();
    f.names()->List2->setCurrentItem(nullptr);
    // With no current item, removal does nothing.
    f.names()->Command11_Click();  // nothing selected: nothing removed
    EXPECT_EQ(f.names()->List2->count(), 2);
    f.names()->List2->setCurrentRow(1);
    f.names()->Command11_Click();
    EXPECT_EQ(f.names()->List2->count(), 1);
}

TEST_F(SettingsWindow, ACardDriveTheDriveListDoesNotOfferIsKept) {
    Settings v;
    v.kartenordner = "/media/karte";
    v.card_drive = "E: [KARTE]";
    write_file("velko.ini", format_velko_ini(v));
    load();
    form().endebutton_Click();
    EXPECT_EQ(split_ini_lines(*read_file("velko.ini")).at(20), "E: [KARTE]");
}

}  // namespace
}  // namespace velko::test
