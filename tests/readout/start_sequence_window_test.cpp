// Starting a read-out, in simulated time: what reaches the port and when.
#include <QTest>

#include <filesystem>

#include "support/form_fixture.h"

namespace velko::test {
namespace {

class StartSequence : public FormTest {
  protected:
    Form1& ready(const char* speed = "9600") {
        Form1& f = load();
        f.readout()->baudcombo->setEditText(speed);
        port.clear_log();
        t0 = clock.now_ms();
        return f;
    }
    std::int64_t when(const std::string& what) const {
        for (const auto& e : port.line_events())
            if (e.what == what)
                return e.at_ms - t0;
        return -1;
    }
    std::int64_t t0 = 0;
};

TEST_F(StartSequence, At9600ItSendsEnqThenTheCommandFrame) {
    Form1& f = ready();
    ASSERT_EQ(f.readout()->startbutton->text(), "START");
    QTest::mouseClick(f.readout()->startbutton, Qt::LeftButton);
    EXPECT_FALSE(f.readout()->startbutton->isEnabled());
    ASSERT_TRUE(clock.run_until([&] { return !f.start().running(); }, 20'000));
    ASSERT_EQ(port.writes().size(), 2u);
    EXPECT_EQ(port.writes()[0].bytes, "\x05");
    const std::string frame = {0x1B, 'S', '1', '3', '5', '7', '2', '4', '6', '8',
                               'l',  'E', 'S', ' ', ' ', ' ', ' ', ' ', 0x0A};
    EXPECT_EQ(port.writes()[1].bytes, frame);
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: Warten");
    EXPECT_FALSE(f.start().sende_aktiv);
    EXPECT_TRUE(f.readout()->startbutton->isEnabled());
}

// The codes went out and nothing comes back: after the wait the status line
// says so, with the likely causes, and START is free again.
TEST_F(StartSequence, WithoutAnAnswerTheStatusLineSaysSoAfterTheWait) {
    Form1& f = ready();
    ASSERT_TRUE(run_start());
    const std::int64_t sent = clock.now_ms();
    EXPECT_TRUE(f.readout()->startbutton->isEnabled());
    port.send_now("\x01");  // the adapter asks for the code; the machine prints nothing
    clock.advance_to(sent + velko::StartSequence::kNoAnswerMs - 50);
    EXPECT_FALSE(f.statuszeile()->text().startsWith("Kein Ausdruck"));
    clock.advance_by(100);
    const QString said = f.statuszeile()->text();
    EXPECT_TRUE(
        said.startsWith(QString::fromUtf8("Kein Ausdruck: 30 s nach START kam keine Antwort")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8("falscher Schlüsselcode"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8("START kann erneut gedrückt werden")));
    EXPECT_TRUE(f.readout()->startbutton->isEnabled());
}

// A wrong key code: the machine answers with a short refusal, which is no
// printout. It is said when it ends, with its likely cause, and the 30 s
// text does not follow.
TEST_F(StartSequence, AShortRefusalIsSaidWhenItEndsNotThirtySecondsLater) {
    Form1& f = ready();
    ASSERT_TRUE(run_start());
    const std::int64_t sent = clock.now_ms();
    port.send_now("\r\nCODE FALSCH\r\n");
    clock.advance_by(2600);  // the silence that ends a transfer
    const QString said = f.statuszeile()->text();
    EXPECT_TRUE(said.contains(QString::fromUtf8("nur mit 15 Zeichen"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8("Schlüsselcode"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8("START kann erneut gedrückt werden")));
    clock.advance_to(sent + velko::StartSequence::kNoAnswerMs + 1000);
    EXPECT_EQ(f.statuszeile()->text(), said);
    EXPECT_TRUE(f.readout()->startbutton->isEnabled());
    for (const auto& e : std::filesystem::directory_iterator(folder()))
        EXPECT_NE(e.path().extension(), ".txt") << e.path();
}

TEST_F(StartSequence, AnAnswerEndsTheWaitWithoutAWord) {
    Form1& f = ready();
    ASSERT_TRUE(run_start());
    port.send_now("Ausdruck kommt: 40 Zeichen lang, ganz sicher");
    clock.advance_by(velko::StartSequence::kNoAnswerMs + 1000);
    EXPECT_FALSE(f.statuszeile()->text().startsWith("Kein Ausdruck"))
        << f.statuszeile()->text().toStdString();
}

// "Abbrechen" during the adapter's reset: nothing more goes out, DTR is on
// again, START can be pressed, and no "no answer" follows later.
TEST_F(StartSequence, ACancelledStartSendsNothingMore) {
    Form1& f = ready();
    EXPECT_FALSE(f.readout()->start_abbrechen->isEnabled());
    f.readout()->startbutton->click();
    EXPECT_TRUE(f.readout()->start_abbrechen->isEnabled());
    clock.advance_by(1000);
    f.readout()->start_abbrechen->click();
    EXPECT_FALSE(f.start().running());
    EXPECT_TRUE(f.readout()->startbutton->isEnabled());
    EXPECT_FALSE(f.readout()->start_abbrechen->isEnabled());
    EXPECT_TRUE(port.dtr());
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("START abgebrochen; es wird nichts mehr gesendet."));
    clock.advance_by(velko::StartSequence::kNoAnswerMs + 10'000);
    EXPECT_TRUE(port.writes().empty());
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: Warten");
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("START abgebrochen; es wird nichts mehr gesendet."));
}

TEST_F(StartSequence, WithoutLineSignalsTheAdapterIsResetThroughDtr) {
    ready();
    ASSERT_TRUE(run_start());
    EXPECT_EQ(when("dtr off"), 0);
    EXPECT_EQ(when("dtr on"), 4500);
    EXPECT_EQ(port.writes()[0].at_ms - t0, 6000);         // ENQ after DTR on for 1.5 s
    EXPECT_EQ(port.writes()[1].at_ms - t0, 6000 + 1000);  // no answer: the full second
}

TEST_F(StartSequence, WithLineSignalsItOnlyWakesTheAdapter) {
    port.set_dsr(true);
    Form1& f = ready();
    f.watcher().aufsteck_gestartet = false;
    ASSERT_TRUE(run_start());
    EXPECT_EQ(when("dtr off"), -1);
    EXPECT_EQ(port.writes()[0].at_ms - t0, 2000);
}

TEST_F(StartSequence, AnAnswerToEnqEndsTheWaitEarly) {
    port.set_cd(true);
    ready();
    port.send_at(t0 + 2000 + 200, "\x16");
    ASSERT_TRUE(run_start());
    const auto frame_at = port.writes().back().at_ms - t0;
    EXPECT_GE(frame_at, 2200);
    EXPECT_LE(frame_at, 2300);
}

TEST_F(StartSequence, AShortKeyCodeGetsBlanksBeforeTheLineFeed) {
    Form1& f = ready();
    f.readout()->Text2->setText("135724");
    ASSERT_TRUE(run_start());
    EXPECT_EQ(port.writes().back().bytes, "\x1BS135724lES       \n");
}

TEST_F(StartSequence, At4800WithoutEchoTheDialogTakes57Seconds) {
    Form1& f = ready("4800");
    ASSERT_EQ(f.readout()->startbutton->text(), QString::fromUtf8("START (mit Löschen)"));
    QTest::mouseClick(f.readout()->startbutton, Qt::LeftButton);
    ASSERT_TRUE(clock.run_until([&] { return !f.start().running(); }, 120'000));
    ASSERT_EQ(port.writes().size(), 38u);
    std::string sent;
    for (const auto& w : port.writes()) {
        EXPECT_EQ(w.bytes.size(), 1u);
        sent += w.bytes;
    }
    EXPECT_EQ(sent, "OK\rOK\r*ZEIT*:19720514081530\rOK\rEINSAT\r");
    EXPECT_EQ(clock.now_ms() - t0, 57000);
    EXPECT_FALSE(f.receive().quittiert);
}

TEST_F(StartSequence, At4800TheEchoPacesTheDialog) {
    ready("4800");
    // The machine echoes each character 100 ms after it arrived.
    port.on_write = [this](const std::string& b) { port.send_at(clock.now_ms() + 100, b); };
    ASSERT_TRUE(run_start());
    EXPECT_EQ(port.writes().size(), 38u);
    EXPECT_LT(clock.now_ms() - t0, 38 * 400);
}

TEST_F(StartSequence, At110NothingIsSentAndTheStatusStays) {
    Form1& f = ready("110");
    ASSERT_TRUE(run_start());
    EXPECT_TRUE(port.writes().empty());
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: SENDE Codes (-)");
    EXPECT_TRUE(f.start().sende_aktiv);
}

// The port refuses the codes (the adapter broke off): the sequence ends at
// once with the system's reason, not 30 s later as if the machine were silent.
TEST_F(StartSequence, AFailedWriteEndsTheStartWithItsReason) {
    struct Case {
        const char* speed;
        std::size_t take;  // bytes the port still takes
    };
    for (const Case& c : {Case{"9600", 0}, Case{"9600", 1}, Case{"4800", 0}}) {
        SCOPED_TRACE(std::string(c.speed) + " " + std::to_string(c.take));
        Form1& f = ready(c.speed);
        port.fail_writes("Eingabe-/Ausgabefehler", c.take);
        if (c.take > 0) {
            // ENQ goes out whole, the frame only in part.
            port.on_write = [&](const std::string&) {
                port.fail_writes("Eingabe-/Ausgabefehler", 1);
            };
            port.fail_writes("");
        }
        ASSERT_TRUE(run_start());
        EXPECT_EQ(f.statuszeile()->text(),
                  QString::fromUtf8("Senden an COM 1 fehlgeschlagen: Eingabe-/Ausgabefehler. Der "
                                    "Start ist beendet."));
        EXPECT_TRUE(f.readout()->startbutton->isEnabled());
        EXPECT_FALSE(f.start().sende_aktiv);
        const QString said = f.statuszeile()->text();
        clock.advance_by(velko::StartSequence::kNoAnswerMs + 1000);
        EXPECT_EQ(f.statuszeile()->text(), said) << "no answer is awaited";
        port.on_write = nullptr;
        port.fail_writes("");
        restart();
    }
}

TEST_F(StartSequence, AClosedPortSendsNothing) {
    Form1& f = ready();
    port.remove_device("/dev/fake1");
    ASSERT_TRUE(run_start());
    EXPECT_TRUE(port.writes().empty());
    EXPECT_TRUE(f.readout()->startbutton->isEnabled());
    EXPECT_EQ(clock.now_ms(), t0);
}

// Nothing answers: the device tab comes forward with the reason, and the
// title does not go on saying that codes are being sent.
TEST_F(StartSequence, InDeviceModeWithoutADeviceTheDeviceTabShowsWhy) {
    Form1& f = ready();
    f.readout()->Check8->setCheckState(Qt::Checked);
    ASSERT_EQ(f.readout()->startbutton->text(), "Direktauslesen");
    ASSERT_TRUE(run_start());
    EXPECT_EQ(f.SSTab1()->currentIndex(), 3);
    ASSERT_GE(f.device()->List3->count(), 1);
    EXPECT_FALSE(f.device()
                     ->List3
                     ->findItems(QString::fromUtf8("F E H L E R : Keine Verbindung zum Tolvaris "
                                                   "möglich"),
                                 Qt::MatchExactly)
                     .isEmpty());
    EXPECT_EQ(f.device()->tolvaris_fehlerstatus->text(), "Tolvaris nicht gefunden");
    EXPECT_FALSE(f.start().sende_aktiv);
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: Warten");
    EXPECT_TRUE(f.readout()->startbutton->isEnabled());
}

TEST_F(StartSequence, ThePlugInWatcherStartsOncePerPlugIn) {
    Form1& f = ready();
    port.set_dsr(true);
    clock.advance_by(300);  // the watcher sees it and starts the sequence
    ASSERT_TRUE(f.start().running());
    ASSERT_TRUE(clock.run_until([&] { return !f.start().running(); }, 20'000));
    EXPECT_EQ(port.writes().size(), 2u);
    EXPECT_TRUE(f.watcher().aufsteck_gestartet);
    clock.advance_by(5000);  // still plugged in: no second start
    EXPECT_EQ(port.writes().size(), 2u);
    port.set_dsr(false);
    clock.advance_by(300);
    EXPECT_TRUE(f.watcher().aufsteck_bereit);
    EXPECT_FALSE(f.watcher().aufsteck_gestartet);
    port.set_cd(true);
    clock.advance_by(300);
    ASSERT_TRUE(clock.run_until([&] { return !f.start().running(); }, 20'000));
    EXPECT_EQ(port.writes().size(), 4u);
}

TEST_F(StartSequence, AButtonStartAfterAPlugInResetsTheAdapterAnyway) {
    Form1& f = ready();
    port.set_dsr(true);
    clock.advance_by(300);
    ASSERT_TRUE(clock.run_until([&] { return !f.start().running(); }, 20'000));
    ASSERT_TRUE(f.watcher().aufsteck_gestartet);
    port.clear_log();
    t0 = clock.now_ms();
    ASSERT_TRUE(run_start());
    EXPECT_EQ(when("dtr off"), 0);
}

TEST_F(StartSequence, InDeviceModeAPlugInOnlyRearmsTheWatcher) {
    Form1& f = ready();
    f.readout()->Check8->setCheckState(Qt::Checked);
    port.clear_log();
    port.set_dsr(true);
    clock.advance_by(300);
    EXPECT_TRUE(port.writes().empty());
    EXPECT_FALSE(f.watcher().aufsteck_bereit);
}

// A plug-in start must see the same receive path as a button start: the
// watcher's ticks fall on the receive ticks' instants.
TEST_F(StartSequence, APlugInStartAt4800IsPacedByTheEchoToo) {
    Form1& f = ready("4800");
    port.on_write = [this](const std::string& b) { port.send_at(clock.now_ms() + 100, b); };
    port.set_dsr(true);
    clock.run_until([&] { return port.writes().size() >= 38 && !f.start().sende_aktiv; }, 120000);
    ASSERT_EQ(port.writes().size(), 38u);
    EXPECT_LT(port.writes().back().at_ms - port.writes().front().at_ms, 38 * 400);
}

TEST_F(StartSequence, APlugInStartAt9600AnswersSohBeforeTheFrame) {
    Form1& f = ready();
    port.on_write = [this](const std::string& b) {
        if (b == "\x05")
            port.send_at(clock.now_ms() + 100, "\x01");
    };
    port.set_cd(true);
    clock.run_until([&] { return port.writes().size() >= 3 && !f.start().sende_aktiv; }, 20000);
    ASSERT_EQ(port.writes().size(), 3u);
    EXPECT_EQ(port.writes()[0].bytes, "\x05");
    EXPECT_EQ(port.writes()[1].bytes, " S13572468lES     ");
    EXPECT_EQ(port.writes()[2].bytes[0], '\x1B');
    EXPECT_LT(port.writes()[2].at_ms - port.writes()[0].at_ms, 1000);  // the wait ended early
}

// Choosing another port or speed, or device mode, would reopen the port
// under a running sequence.
TEST_F(StartSequence, PortSpeedAndDeviceModeAreLockedWhileItRuns) {
    Form1& f = ready();
    const int opens = port.opens();
    f.startbutton_Click();
    EXPECT_FALSE(f.readout()->comcombo->isEnabled());
    EXPECT_FALSE(f.readout()->baudcombo->isEnabled());
    EXPECT_FALSE(f.readout()->Check8->isEnabled());
    ASSERT_TRUE(clock.run_until([&] { return !f.start().running(); }, 20'000));
    EXPECT_TRUE(f.readout()->comcombo->isEnabled());
    EXPECT_TRUE(f.readout()->baudcombo->isEnabled());
    EXPECT_TRUE(f.readout()->Check8->isEnabled());
    EXPECT_EQ(port.opens(), opens);
    EXPECT_EQ(port.writes().size(), 2u);
}

TEST_F(StartSequence, InDeviceModeTheSpeedStaysLockedAfterASequence) {
    Form1& f = ready();
    f.readout()->Check8->setCheckState(Qt::Checked);
    ASSERT_TRUE(run_start());
    EXPECT_FALSE(f.readout()->baudcombo->isEnabled());
    EXPECT_TRUE(f.readout()->comcombo->isEnabled());
    EXPECT_TRUE(f.readout()->Check8->isEnabled());
}

}  // namespace
}  // namespace velko::test
