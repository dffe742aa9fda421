// The port list, the speeds and device mode, seen at the fake port.
#include <QLineEdit>
#include <QTest>

#include "serial/port_settings.h"
#include "support/form_fixture.h"

namespace velko::test {
namespace {

using SerialSetup = FormTest;

TEST_F(SerialSetup, OnlyPortsThatExistAreListedBusyOnesToo) {
    // A busy device is still listed, because it exists; being busy only keeps it from opening.
    port.add_device("/dev/fake3", /*busy=*/true);
    locator.map[3] = "/dev/fake3";
    // Above COM 8 the system's list says which to try; a listed one that
    // does not open as a port stays out like any other.
    port.add_device("/dev/fake12");
    locator.map[12] = "/dev/fake12";
    // COM 10 maps to a file the port does not have, so it is not listed; COM 1 is listed without
    // being set in this test.
    locator.map[10] = "/dev/gone";
    Form1& f = load();
    QStringList items;
    for (int i = 0; i < f.readout()->comcombo->count(); ++i)
        items << f.readout()->comcombo->itemText(i);
    EXPECT_EQ(items, (QStringList{"COM 1", "COM 3", "COM 12"}));
    QStringList speeds;
    for (int i = 0; i < f.readout()->baudcombo->count(); ++i)
        speeds << f.readout()->baudcombo->itemText(i);
    // 115200 is not in the list; device mode sets it as the box's text.
    EXPECT_EQ(speeds, (QStringList{"9600", "4800", "110"}));
}

TEST_F(SerialSetup, EachSpeedSetsItsBoxesCaptionAndLineSettings) {
    struct Case {
        const char* speed;
        LineSettings line;
        bool boxes;
        const char* caption;
    } cases[] = {
        {"110", {110, 'N', 7, 1}, false, "START"},
        {"4800", {4800, 'N', 8, 1}, false, "START (mit Löschen)"},
        {"9600", {9600, 'N', 8, 1}, true, "START"},
    };
    Form1& f = load();
    for (const auto& c : cases) {
        // Setting the edit text applies the speed at once: the port gets the parsed line settings
        // and CommPort the string from settings_string_for, with DTR kept on and RTS off each
        // time.
        f.readout()->baudcombo->setEditText(c.speed);
        EXPECT_EQ(port.settings(), c.line) << c.speed;
        EXPECT_EQ(f.MSComm1().settings(), settings_string_for(c.speed));
        EXPECT_EQ(f.readout()->Check1->isEnabled(), c.boxes) << c.speed;
        EXPECT_EQ(f.readout()->Check7->isEnabled(), c.boxes) << c.speed;
        EXPECT_EQ(f.readout()->Text2->isEnabled(), c.boxes) << c.speed;
        // Only 4800 adds the erasing note to the start caption.
        EXPECT_EQ(f.readout()->startbutton->text(), QString::fromUtf8(c.caption)) << c.speed;
        EXPECT_TRUE(port.dtr());
        EXPECT_FALSE(port.rts());
    }
}

TEST_F(SerialSetup, ASpeedTheComponentRefusesKeepsThePreviousSettings) {
    Form1& f = load();
    // "96" is kept in the settings as typed, but CommPort refuses it, so the port stays open at
    // 9600 and the boxes go off because 96 is neither 9600 nor 115200.
    f.readout()->baudcombo->setEditText("96");
    EXPECT_EQ(port.settings().baud, 9600);
    EXPECT_TRUE(f.MSComm1().is_open());
    EXPECT_FALSE(f.readout()->Check1->isEnabled());
    EXPECT_EQ(f.settings().baudrate, "96");
}

TEST_F(SerialSetup, ATypedPortEndingInALetterGivesZeroAndKeepsThePort) {
    Form1& f = load();
    // The last-character rule gives 0, which is stored and written as the first line of velko.ini
    // on exit, while CommPort refuses 0 and stays open on COM 1.
    f.readout()->comcombo->setEditText("COM X");
    EXPECT_EQ(f.settings().comport, 0);
    EXPECT_EQ(f.MSComm1().port_number(), 1);
    EXPECT_TRUE(f.MSComm1().is_open());
    f.endebutton_Click();
    EXPECT_EQ(split_ini_lines(*read_file("velko.ini")).at(0), "0");
}

TEST_F(SerialSetup, APortAboveEightIsChosenSavedAndLoadedByItsWholeNumber) {
    port.add_device("/dev/fake12");
    locator.map[12] = "/dev/fake12";
    Form1& f = load();
    // Choosing the listed entry gives the whole number 12 rather than its last digit 2.
    f.readout()->comcombo->setCurrentIndex(f.readout()->comcombo->findText("COM 12"));
    EXPECT_EQ(f.settings().comport, 12);
    EXPECT_EQ(port.open_device(), "/dev/fake12");
    f.endebutton_Click();
    // The settings file keeps a plain number, as for COM 1 to COM 8.
    EXPECT_EQ(split_ini_lines(*read_file("velko.ini")).at(0), "12");
    // After the restart, loading reads velko.ini again, so the stored 12 selects the COM 12 entry
    // and opens the same file.
    restart();
    Form1& again = load();
    EXPECT_EQ(again.readout()->comcombo->currentText(), "COM 12");
    EXPECT_EQ(again.settings().comport, 12);
    EXPECT_EQ(port.open_device(), "/dev/fake12");
}

TEST_F(SerialSetup, ATypedPortAboveEightThatIsNotListedKeepsTheLastDigitRule) {
    locator.map[2] = "/dev/fake2";
    port.add_device("/dev/fake2");
    Form1& f = load();
    // COM 12 is not listed here, so the typed text falls back to its last character and opens COM
    // 2.
    f.readout()->comcombo->setEditText("COM 12");
    EXPECT_EQ(f.settings().comport, 2);
    EXPECT_EQ(port.open_device(), "/dev/fake2");
}

TEST_F(SerialSetup, ChoosingTheShownEntryStillReopensThePort) {
    Form1& f = load();
    const int opens = port.opens();
    // activated fires for the entry already shown, and each activation opens the port again.
    emit f.readout()->comcombo->activated(0);
    EXPECT_EQ(port.opens(), opens + 1);
}

// Each switch of device mode opens the port once, in the new speed: the
// speed box's own change does not open it a second time.
TEST_F(SerialSetup, SwitchingDeviceModeOpensThePortOnce) {
    Form1& f = load();
    // Checked, unchecked, checked: each step must cost exactly one open, and the last state leaves
    // the speed at 115200.
    for (Qt::CheckState state : {Qt::Checked, Qt::Unchecked, Qt::Checked}) {
        const int opens = port.opens();
        f.readout()->Check8->setCheckState(state);
        EXPECT_EQ(port.opens(), opens + 1) << (state == Qt::Checked ? "on" : "off");
        EXPECT_TRUE(port.is_open());
    }
    EXPECT_EQ(f.settings().baudrate, "115200");
}

TEST_F(SerialSetup, DeviceModeFixesTheSpeedAndEnablesTheDeviceTab) {
    Form1& f = load();
    f.readout()->baudcombo->setEditText("4800");
    // Check1 stays enabled in device mode because 115200 is one of the two speeds that enable the
    // readout boxes.
    f.readout()->Check8->setCheckState(Qt::Checked);
    EXPECT_TRUE(f.settings().tolvaris_modus);
    EXPECT_EQ(f.readout()->baudcombo->currentText(), "115200");
    EXPECT_FALSE(f.readout()->baudcombo->isEnabled());
    EXPECT_TRUE(f.readout()->Check1->isEnabled());
    EXPECT_TRUE(f.SSTab1()->isTabEnabled(3));
    EXPECT_EQ(port.settings().baud, 115200);
    EXPECT_EQ(f.readout()->startbutton->text(), "Direktauslesen");
    f.readout()->Check8->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f.readout()->baudcombo->currentText(), "9600");  // not the 4800 from before
    EXPECT_TRUE(f.readout()->baudcombo->isEnabled());
    EXPECT_FALSE(f.SSTab1()->isTabEnabled(3));
    EXPECT_EQ(port.settings().baud, 9600);
}

TEST_F(SerialSetup, LeavingDeviceModeWhileConnectedSendsOneByteAt115200First) {
    Form1& f = load();
    f.readout()->Check8->setCheckState(Qt::Checked);
    // A connected device link is what makes leaving device mode send its byte; clear_log drops the
    // earlier writes and line events, so the first ones recorded belong to this switch.
    f.tolvaris()->link.verbunden = true;
    port.clear_log();
    f.readout()->Check8->setCheckState(Qt::Unchecked);
    ASSERT_FALSE(port.writes().empty());
    // The byte goes out while the port still runs at 115200; afterwards the link is marked
    // disconnected and the port reopens at 9600.
    EXPECT_EQ(port.writes()[0].bytes, "\xDF");
    EXPECT_EQ(port.writes()[0].baud, 115200);
    EXPECT_EQ(port.written(), "\xDF");
    EXPECT_FALSE(f.tolvaris()->link.verbunden);
    EXPECT_EQ(port.settings().baud, 9600);
    EXPECT_EQ(port.line_events().front().what, "close");  // the byte went out before the reopen
}

TEST_F(SerialSetup, AnUnpluggedPortIsClosedAndTheNextChangeOpensItAgain) {
    Form1& f = load();
    EXPECT_EQ(f.statuszeile()->text(), "");
    port.remove_device("/dev/fake1");
    // The removal alone closes CommPort, before any tick.
    EXPECT_FALSE(f.MSComm1().is_open());
    clock.advance_by(1000);  // ticks on a closed port read nothing and do not fail
    EXPECT_EQ(f.receive().received(), "");
    // The user is told what happened and what comes next.
    EXPECT_TRUE(f.statuszeile()->text().startsWith(QString::fromUtf8("COM 1")) &&
                f.statuszeile()->text().contains(QString::fromUtf8("ist weg")))
        << f.statuszeile()->text().toStdString();
    port.add_device("/dev/fake1");
    // After the device is back, com_changed is what opens the port again in this test.
    f.port_setup()->com_changed();
    EXPECT_TRUE(f.MSComm1().is_open());
}

TEST_F(SerialSetup, ChoosingAnotherSpeedWithTheKeysReopensThePortOnce) {
    Form1& f = load();
    const int opens = port.opens();
    // Key Down moves from 9600 to the next entry, 4800, and applies it with one open.
    QTest::keyClick(f.readout()->baudcombo, Qt::Key_Down);
    EXPECT_EQ(f.readout()->baudcombo->currentText(), "4800");
    EXPECT_EQ(port.opens(), opens + 1);
    EXPECT_EQ(port.settings().baud, 4800);
    f.readout()->baudcombo->setEditText("110");  // from the program: applied once as well
    EXPECT_EQ(port.opens(), opens + 2);
    emit f.readout()->baudcombo->activated(2);  // the entry already shown, chosen again
    EXPECT_EQ(port.opens(), opens + 3);
}

TEST_F(SerialSetup, ATypedSpeedIsNotAddedToTheList) {
    Form1& f = load();
    // Selecting all first makes the typed text replace the current one; Return would let an
    // editable combo box insert it, yet the count stays 3 while the setting takes "96".
    f.readout()->baudcombo->lineEdit()->selectAll();
    QTest::keyClicks(f.readout()->baudcombo, "96");
    QTest::keyClick(f.readout()->baudcombo, Qt::Key_Return);
    EXPECT_EQ(f.readout()->baudcombo->count(), 3);
    EXPECT_EQ(f.settings().baudrate, "96");
}

}  // namespace
}  // namespace velko::test
