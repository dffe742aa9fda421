// Receiving printouts through the fake port, in simulated time.
#include <algorithm>
#include <filesystem>
#include <utility>

#include "archive/printout_file.h"
#include "platform/file_io.h"
#include "platform/folder_files.h"
#include "support/form_fixture.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

// Adds helpers on top of the form fixture to list the stored printouts and to step time until one
// appears.
class ReceivePath : public FormTest {
  protected:
    // Only .txt files count, so velko.ini in the same folder is ignored. Names go through
    // utf8_file_name so a name with an umlaut compares as UTF-8.
    std::vector<std::string> printout_files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder()))
            if (e.path().extension() == ".txt")
                names.push_back(utf8_file_name(e.path()));
        return names;
    }
    // Advances in receive ticks until a printout file appears; its time, or -1.
    std::int64_t run_until_file(std::int64_t limit_ms) {
        const auto end = clock.now_ms() + limit_ms;
        while (clock.now_ms() < end) {
            // Steps of one receive tick, so the time returned is at most 50 ms after the file was
            // written.
            clock.advance_by(50);
            if (!printout_files().empty())
                return clock.now_ms();
        }
        return -1;
    }
    // Letters A to Z repeat, so text_of(n) is the first n characters of any longer text_of(m).
    // This lets the bursts be cut from text_of(100).
    static std::string text_of(std::size_t n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i) t += static_cast<char>('A' + i % 26);
        return t;
    }
};

TEST_F(ReceivePath, BurstsAreStoredAsOneScrambledFileAfterTheSilence) {
    Form1& f = load();
    const std::string text = text_of(100);
    const std::int64_t start = clock.now_ms() + 1000;
    for (int i = 0; i < 5; ++i) port.send_at(start + 300 * i, text.substr(20 * i, 20));
    const std::int64_t last = start + 1200;
    const auto stored_at = run_until_file(10000);
    ASSERT_NE(stored_at, -1);
    EXPECT_GT(stored_at - last, 2000);
    EXPECT_LE(stored_at - last, 2500);
    ASSERT_EQ(printout_files(), std::vector<std::string>{"20061205_143005.txt"});
    auto bytes = *read_file("20061205_143005.txt");
    // 103 bytes are the 0xFF marker, 100 scrambled bytes and CR LF.
    ASSERT_EQ(bytes.size(), 103u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    // Byte i is XORed with i % 255. For example, 'A' (0x41) at i = 1 is stored as 0x40.
    for (std::size_t i = 1; i <= 100; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[i]),
                  static_cast<unsigned char>(text[i - 1]) ^ (i % 255));
    EXPECT_EQ(bytes.substr(101), "\r\n");
    EXPECT_EQ(f.receive().received(), "");
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: Warten ");
}

// With the hidden code in Text1 the file has no marker and no scrambling, only the text and CR LF.
TEST_F(ReceivePath, TheHiddenCodeStoresTheTextPlain) {
    Form1& f = load();
    f.readout()->Text1->setText(QString::fromUtf8("@57§"));
    port.send_now(text_of(100));
    ASSERT_NE(run_until_file(5000), -1);
    EXPECT_EQ(read_file(printout_files()[0]), text_of(100) + "\r\n");
}

// The title shows the count 20 while the transfer runs and falls back to waiting once the silence
// drops it.
TEST_F(ReceivePath, TwentyCharactersAreNoPrintout) {
    Form1& f = load();
    port.send_now(text_of(20));
    clock.advance_by(200);
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: EMPFANGE DATEN: 20");
    EXPECT_EQ(run_until_file(5000), -1);
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: Warten ");
    EXPECT_EQ(f.receive().received(), "");
}

TEST_F(ReceivePath, AChunkThatStartsWithNulIsDropped) {
    Form1& f = load();
    // The length 27 is passed explicitly because the leading NUL would end a C string at once.
    port.send_now(
        std::string("\0"
                    "abcdefghijklmnopqrstuvwxyz",
                    27));
    clock.advance_by(100);
    EXPECT_EQ(f.receive().received(), "");
    // A dropped chunk does not start Timer2.
    EXPECT_FALSE(f.receive().Timer2->is_active());
}

TEST_F(ReceivePath, SohIsAnsweredWithTheCodeAndSynEchoedOnEveryLaterTick) {
    Form1& f = load();
    port.clear_log();
    port.send_at(100, "\x01");
    port.send_at(200, "x\x16");
    port.send_at(300, "more");
    clock.advance_by(350);
    ASSERT_EQ(port.writes().size(), 3u);
    EXPECT_EQ(port.writes()[0].bytes, " S13572468lES     ");
    EXPECT_EQ(port.writes()[1].bytes, "\x16");
    EXPECT_EQ(port.writes()[2].bytes, "\x16");
    EXPECT_EQ(f.receive().antwort, " S13572468lES     ");
}

TEST_F(ReceivePath, At4800TheDialogIsDroppedAndEveryChunkAcknowledged) {
    Form1& f = load();
    // Changing the speed in the combo reopens the port at 4800.
    f.readout()->baudcombo->setEditText("4800");
    port.clear_log();
    port.send_at(clock.now_ms() + 100, "OK\rOK\rEINSAT\r\x11");
    const std::string a = text_of(52), b = "Zweiter Teil des Ausdrucks";
    // The mutable counter answers the first "@" with a and the second with b. The third ack, after
    // b, sends nothing.
    port.on_write = [&, sent = 0](const std::string& bytes) mutable {
        if (bytes != "@")
            return;
        if (sent == 0)
            port.send_at(clock.now_ms() + 100, a);
        if (sent == 1)
            port.send_at(clock.now_ms() + 100, b);
        ++sent;
    };
    ASSERT_NE(run_until_file(10000), -1);
    EXPECT_EQ(port.written(), "@@@");
    EXPECT_EQ(read_file(printout_files()[0]), stored_printout(a + b, true));
    EXPECT_TRUE(f.receive().quittiert);
    // The receive tick is back: what comes next is received.
    port.send_now("weiter");
    clock.advance_by(100);
    EXPECT_EQ(f.receive().received(), "weiter");
}

TEST_F(ReceivePath, InDeviceModeWithoutACommandTheTextStaysInTheBuffer) {
    Form1& f = load();
    // Check8 switches device mode on; with no command pending the text stays in the buffer and no
    // file is written.
    f.readout()->Check8->setCheckState(Qt::Checked);
    port.send_now(text_of(40));
    clock.advance_by(5000);
    EXPECT_EQ(f.receive().received(), text_of(40));
    EXPECT_TRUE(printout_files().empty());
}

TEST_F(ReceivePath, ATransferEndingDuringAStartKeepsTheCountInTheTitle) {
    Form1& f = load();
    f.readout()->baudcombo->setEditText("110");
    // run_start must finish within its limit even though, at 110, sende_aktiv stays set
    // afterwards.
    ASSERT_TRUE(run_start());  // at 110 the start leaves sende_aktiv set
    port.send_now(text_of(30));
    ASSERT_NE(run_until_file(5000), -1);
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: EMPFANGE DATEN: 30");
}

TEST_F(ReceivePath, APrintoutThatCannotBeWrittenIsKeptAndWrittenLater) {
    Form1& f = load();
    // Writes fail with this message while the failure is set. heal() ends it after the transfer
    // has tried to store.
    files.fail("Datenträger voll");
    port.send_now(text_of(50));
    clock.advance_by(3000);
    files.heal();
    EXPECT_TRUE(printout_files().empty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("Datenträger voll"));
    EXPECT_TRUE(f.archive()->Label3->text().contains("noch nicht gespeichert"));
    // A later attempt, within the 11 s advanced here, writes the kept printout and clears the
    // unsaved note in Label3.
    clock.advance_by(11000);  // the retry finds the folder writable again
    ASSERT_EQ(printout_files().size(), 1u);
    EXPECT_EQ(read_file(printout_files()[0]), stored_printout(text_of(50), true));
    EXPECT_EQ(f.archive()->Label3->text(), "");
}

TEST_F(ReceivePath, AnUnsavedPrintoutCanBeSavedElsewhereAtTheEnd) {
    Form1& f = load();
    // Only printout files fail; the settings can still be saved.
    files.fail("schreibgeschützt", (folder() / "2").string());
    port.send_now(text_of(50));
    clock.advance_by(3000);
    fs::create_directory(folder() / "anderswo");
    dialogs.save_as = QString::fromStdString((folder() / "anderswo" / "gerettet.txt").string());
    // Ending with an unsaved printout offers the save_as path; the file there receives the
    // printout before the quit.
    f.endebutton_Click();
    files.heal();
    EXPECT_EQ(read_file("anderswo/gerettet.txt"), stored_printout(text_of(50), true));
    EXPECT_EQ(quits, 1);
}

TEST_F(ReceivePath, EndingWithAnUnsavedPrintoutAsksFirst) {
    Form1& f = load();
    files.fail("schreibgeschützt", (folder() / "2").string());
    port.send_now(text_of(50));
    clock.advance_by(3000);
    // Refusing the question cancels the end: there is no quit and the port stays open.
    dialogs.answer_ok = false;  // the user does not want to lose it
    f.endebutton_Click();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(f.MSComm1().is_open());
    dialogs.answer_ok = true;
    f.endebutton_Click();
    files.heal();
    EXPECT_EQ(quits, 1);
}

TEST_F(ReceivePath, At4800APrintoutCutShortByAnUnplugIsStillStored) {
    Form1& f = load();
    f.readout()->baudcombo->setEditText("4800");
    port.send_at(clock.now_ms() + 100, "EINSAT\r\x11");
    const std::string part = text_of(60);
    port.on_write = [&](const std::string& bytes) {
        if (bytes != "@")
            return;
        // The write log was not cleared here, so the first "@" is write 1 and the second is write
        // 2.
        if (port.writes().size() == 1)
            port.send_at(clock.now_ms() + 100, part);
        if (port.writes().size() == 2)
            port.remove_device("/dev/fake1");  // pulled mid-transfer
    };
    ASSERT_NE(run_until_file(8000), -1);
    EXPECT_EQ(read_file(printout_files()[0]), stored_printout(part, true));
    EXPECT_EQ(f.receive().received(), "");
}

// An unplug in the middle of a printout: what came is stored, and the name,
// the file list and the status line say that it is incomplete. The words
// stay; the 2 s of silence do not put "Gespeichert als" over them.
TEST_F(ReceivePath, APrintoutCutOffByAnUnplugIsStoredAndSaidToBeIncomplete) {
    // The port is removed 300 ms into the transfer; what arrived is stored under the incomplete
    // name.
    Form1& f = load();
    const std::string part = text_of(60);
    port.send_now(part);
    clock.advance_by(300);
    port.remove_device("/dev/fake1");
    ASSERT_NE(run_until_file(5000), -1);
    ASSERT_EQ(printout_files(),
              std::vector<std::string>{"20061205_143005_unvollst\xC3\xA4ndig.txt"});
    EXPECT_EQ(read_file(printout_files()[0]), stored_printout(part, true));
    const QString name = QString::fromUtf8("20061205_143005_unvollständig.txt");
    // The new file is selected in the archive list.
    EXPECT_EQ(f.archive()->File1->text(f.archive()->File1->current_row()), name);
    const QString said = QString::fromUtf8("Unvollständig gespeichert als ") + name +
                         QString::fromUtf8(": die Verbindung brach während der Übertragung ab");
    EXPECT_EQ(f.statuszeile()->text(), said);
    // 10 s later the incomplete note still stands and is not replaced by the plain saved message.
    clock.advance_by(10'000);
    EXPECT_EQ(f.statuszeile()->text(), said);

    // The next printout, after the port is back, is whole again.
    port.add_device("/dev/fake1");
    // Within 3 s after the device returns, the port is open again without any user step.
    clock.advance_by(3000);
    ASSERT_TRUE(f.MSComm1().is_open());
    port.send_now(text_of(40));
    clock.advance_by(3000);
    ASSERT_EQ(printout_files().size(), 2u);
    EXPECT_EQ(f.statuszeile()->text(), QString::fromUtf8("Gespeichert als 20061205_143005.txt"));
}

// The close box during a transfer asks first; closing anyway stores what
// arrived, marked incomplete, and still saves no settings.
TEST_F(ReceivePath, ClosingDuringATransferAsksAndStoresWhatArrived) {
    // velko.ini is read first so the test can show that closing during a transfer leaves it byte
    // for byte unchanged.
    Form1& f = load();
    const auto ini_before = read_file("velko.ini");
    const std::string part = text_of(60);
    port.send_now(part);
    clock.advance_by(300);
    dialogs.answer_ok = false;
    // Refusing keeps the window and the transfer. The 60 characters stay in the buffer, and
    // "weiter" is appended later.
    EXPECT_FALSE(f.close());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QString::fromUtf8("Eine Übertragung läuft noch")));
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(printout_files().empty());
    EXPECT_EQ(f.receive().received(), part);  // the transfer goes on

    port.send_now("weiter");
    clock.advance_by(100);
    dialogs.answer_ok = true;
    // Accepting stores both parts as one incomplete printout before the quit.
    EXPECT_TRUE(f.close());
    EXPECT_EQ(quits, 1);
    ASSERT_EQ(printout_files(),
              std::vector<std::string>{"20061205_143005_unvollst\xC3\xA4ndig.txt"});
    EXPECT_EQ(read_file(printout_files()[0]), stored_printout(part + "weiter", true));
    EXPECT_EQ(read_file("velko.ini"), ini_before);
}

// Nothing on the line: the close box asks nothing.
TEST_F(ReceivePath, ClosingWithoutATransferAsksNothing) {
    Form1& f = load();
    // With nothing received, close returns true without any dialog.
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(quits, 1);
}

TEST_F(ReceivePath, At4800PortAndSpeedAreLockedDuringTheAcknowledgedTransfer) {
    Form1& f = load();
    f.readout()->baudcombo->setEditText("4800");
    port.send_at(clock.now_ms() + 100, "EINSAT\r\x11");
    bool locked_during = false;
    port.on_write = [&](const std::string& bytes) {
        if (bytes != "@")
            return;
        // Recorded inside each ack, while the acknowledged transfer runs. The port, speed and
        // device-mode boxes must all be disabled then.
        locked_during = !f.readout()->comcombo->isEnabled() &&
                        !f.readout()->baudcombo->isEnabled() && !f.readout()->Check8->isEnabled();
        if (port.writes().size() == 1)
            port.send_at(clock.now_ms() + 100, text_of(30));
    };
    ASSERT_NE(run_until_file(8000), -1);
    EXPECT_TRUE(locked_during);
    // Both combos are enabled again once the printout is stored.
    EXPECT_TRUE(f.readout()->comcombo->isEnabled());
    EXPECT_TRUE(f.readout()->baudcombo->isEnabled());
}

// The message about a refused printout is a modal dialog: its event loop runs
// the timers, and the receive path must go on inside it.
TEST_F(ReceivePath, APrintoutArrivingWhileTheDialogIsOpenIsReceivedAndKept) {
    Form1& f = load();
    files.fail("Datenträger voll", folder() / "2");
    bool received_while_open = false, second_sent = false;
    dialogs.while_open = [&] {
        // std::exchange returns the old flag, so the hook sends the second printout only on the
        // first opening of the dialog.
        if (std::exchange(second_sent, true))
            return;
        port.send_now(text_of(60));
        clock.advance_by(3000);
        // Both printouts must be waiting unsaved with the buffer empty, proving the receive path
        // ran inside the modal dialog.
        received_while_open = f.store().unsaved().size() == 2 && f.receive().received().empty();
    };
    port.send_now(text_of(50));
    clock.advance_by(3000);
    EXPECT_TRUE(received_while_open);
    files.heal();
    clock.advance_by(10'000);
    ASSERT_EQ(printout_files().size(), 2u);
    std::vector<std::string> stored;
    for (const auto& name : printout_files()) stored.push_back(*read_file(name));
    // Both lists are sorted, so the check does not depend on the order of the directory listing.
    std::sort(stored.begin(), stored.end());
    std::vector<std::string> sent = {stored_printout(text_of(50), true),
                                     stored_printout(text_of(60), true)};
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(stored, sent);
    EXPECT_EQ(f.archive()->Label3->text(), "");
}

// Bytes that arrived in device mode with no command pending must not be
// glued to the front of the next printout from the adapter.
TEST_F(ReceivePath, LeavingDeviceModeDropsWhatNoDeviceCommandTook) {
    Form1& f = load();
    // In device mode with no command pending, the 40 characters stay in the buffer.
    f.readout()->Check8->setCheckState(Qt::Checked);
    port.send_now(text_of(40));
    clock.advance_by(5000);
    ASSERT_EQ(f.receive().received(), text_of(40));
    // Leaving device mode drops them, so the stored file holds only the new text.
    f.readout()->Check8->setCheckState(Qt::Unchecked);
    port.send_now("Der naechste Automat druckt");
    ASSERT_NE(run_until_file(5000), -1);
    ASSERT_EQ(printout_files().size(), 1u);
    EXPECT_EQ(read_file(printout_files()[0]), stored_printout("Der naechste Automat druckt", true));
}

}  // namespace
}  // namespace velko::test
