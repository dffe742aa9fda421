// A port that explains itself in the window: the refusal told once, the
// port list's tips, the unplug and the reopen in the status line.
#include <QComboBox>

#include "support/form_fixture.h"

namespace velko::test {
namespace {

using PortMessages = FormTest;

// The box comes once per port and run; the status line says it every time.
TEST_F(PortMessages, ARefusedPortIsExplainedOncePerPortInTheStatusLineAndABox) {
    // says must appear in the status line and not_says must not, which tells the permission text
    // apart from the busy text.
    struct Case {
        const char* name;
        bool denied;
        const char* says;
        const char* not_says;
    } cases[] = {
        {"permission", true, "Gruppe \u201Edialout\u201C", "belegt"},
        {"busy", false, "belegt", "Gruppe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restarts and clears the recorded boxes, so it counts only its own box.
        restart();
        dialogs.messages.clear();
        const std::string dev = std::string("/dev/fake2-") + c.name;
        // COM 2 maps to dev, which the status line is expected to show as "COM 2 (dev)".
        locator.map[2] = dev;
        if (c.denied)
            port.add_denied_device(dev);
        else
            port.add_device(dev, /*busy=*/true);
        Form1& f = load();
        EXPECT_TRUE(f.statuszeile()->text().isEmpty());
        // Choosing COM 2 tries the refused device: the port stays closed and the reason is in the
        // status line at once.
        f.readout()->comcombo->setEditText("COM 2");
        EXPECT_FALSE(f.MSComm1().is_open());
        const QString shown = f.statuszeile()->text();
        EXPECT_TRUE(shown.contains(QString::fromStdString("COM 2 (" + dev + ")")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.says))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QString::fromUtf8(c.not_says))) << shown.toStdString();
        EXPECT_TRUE(dialogs.messages.empty()) << "the box waits until the event is over";
        // Advancing by zero ms lets the deferred box appear without moving time. Its text is the
        // status line with "VELKO: " in front.
        clock.advance_by(0);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0], "VELKO: " + shown);
        // The port being shut is no unplug: the status line keeps the reason.
        clock.advance_by(1000);
        EXPECT_EQ(f.statuszeile()->text(), shown);

        // Chosen again, also after another port: not told again in this run.
        f.readout()->comcombo->setEditText("COM 1");
        EXPECT_TRUE(f.MSComm1().is_open());
        f.readout()->comcombo->setEditText("COM 2");
        clock.advance_by(1000);
        EXPECT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(f.statuszeile()->text(), shown);
    }
}

// The tip has one "label: value" line per known detail, joined with line feeds. The USB ids are
// written as four hex digits, so 0x0403 becomes 0403.
TEST_F(PortMessages, EachPortEntryShowsItsDeviceAndWhatTheSystemSaysAsATip) {
    locator.map[2] = "/dev/fake2";
    port.add_device("/dev/fake2");
    PortDetails d;
    d.device = "/dev/fake1";
    d.description = "FT232R USB UART";
    d.manufacturer = "FTDI";
    d.serial_number = "A50285BI";
    d.usb_vendor = 0x0403;
    d.usb_product = 0x6001;
    locator.details["/dev/fake1"] = d;
    Form1& f = load();
    QComboBox* combo = f.readout()->comcombo;
    ASSERT_EQ(combo->count(), 2);
    const QString first = combo->itemData(0, Qt::ToolTipRole).toString();
    EXPECT_EQ(first, QString::fromUtf8("Gerätedatei: /dev/fake1\nBeschreibung: FT232R USB UART\n"
                                       "Hersteller: FTDI\nSeriennummer: A50285BI\n"
                                       "USB-Hersteller-ID: 0403\nUSB-Produkt-ID: 6001"));
    // fake2 has no details entry, so only the device line at the start of its tip is checked.
    EXPECT_TRUE(combo->itemData(1, Qt::ToolTipRole)
                    .toString()
                    .startsWith(QString::fromUtf8("Gerätedatei: /dev/fake2\n")));
}

TEST_F(PortMessages, AnUnpluggedAdapterIsReopenedWithItsSpeedAndTheStatusLineSaysSo) {
    Form1& f = load();
    // The speed is set to 4800 first, so the reopen can be seen to keep it.
    f.readout()->baudcombo->setEditText("4800");
    ASSERT_TRUE(f.MSComm1().is_open());
    const int opens = port.opens();
    port.remove_device("/dev/fake1");
    // One millisecond is enough for the port to notice the device is gone and close.
    clock.advance_by(1);
    EXPECT_FALSE(f.MSComm1().is_open());
    EXPECT_TRUE(f.statuszeile()->text().contains(QString::fromUtf8("ist weg")))
        << f.statuszeile()->text().toStdString();
    // While the device is absent, the open count does not grow.
    clock.advance_by(5000);
    EXPECT_EQ(port.opens(), opens);
    port.add_device("/dev/fake1");
    // Within a second of the device's return the port is open again, at 4800 with DTR on, and the
    // status line names the port and its device.
    clock.advance_by(1000);
    ASSERT_TRUE(f.MSComm1().is_open());
    EXPECT_EQ(port.opens(), opens + 1);
    EXPECT_EQ(port.settings().baud, 4800);
    EXPECT_TRUE(port.dtr());
    EXPECT_TRUE(f.statuszeile()->text().contains("COM 1 (/dev/fake1) ist wieder da"))
        << f.statuszeile()->text().toStdString();
    EXPECT_TRUE(f.watcher().Timer3->is_active()) << "the reopened port is watched again";
    EXPECT_FALSE(f.reopen().waiting());
    // A reopen shows no box.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PortMessages, AReopenedDeviceLineTestsTheConnectionBeforeTheNextCommand) {
    Form1& f = load();
    // Device mode runs the port at 115200, and the reopen keeps that speed.
    f.readout()->Check8->setCheckState(Qt::Checked);
    ASSERT_TRUE(f.MSComm1().is_open());
    // Marking the link connected before the unplug shows that the reopen clears it, so the next
    // command tests the connection first.
    f.tolvaris()->link.verbunden = true;
    port.remove_device("/dev/fake1");
    clock.advance_by(1);
    port.add_device("/dev/fake1");
    clock.advance_by(1000);
    ASSERT_TRUE(f.MSComm1().is_open());
    EXPECT_EQ(port.settings().baud, 115200);
    EXPECT_FALSE(f.tolvaris()->link.verbunden);
}

}  // namespace
}  // namespace velko::test
