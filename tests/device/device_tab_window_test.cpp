// The device tab against the simulated Tolvaris, in simulated time: what the
// technician sees and what the device holds afterwards.
#include <QTest>

#include <QDir>
#include <QSignalSpy>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "archive/archive_fixture.h"
#include "device/device_tab_fixture.h"
#include "e2e/device_peer_bridge.h"
#include "e2e/e2e_support.h"
#include "platform/file_io.h"
#include "settings/velko_ini.h"
#include "sim/device_store.h"
#include "support/form_fixture.h"

namespace velko::test {
namespace {

// The newest query is on top; its own lines read in the order they came.
TEST_F(DeviceTab, TheFirstVisitQueriesTheDeviceAndItsLinesReadInTimeOrder) {
    Form1& f = ready();
    f.SSTab1()->setCurrentIndex(3);
    EXPECT_FALSE(f.SSTab1()->isEnabled());  // no tab change while the query runs
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f.SSTab1()->isEnabled());
    const QStringList lines = log(f);
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines.front(), " ");
    EXPECT_EQ(lines[1], "Version: TOLVARIS V2.14");
    EXPECT_EQ(lines.back(), "MMC Produkt-Herstellungsdatum:  5. 2004");
    EXPECT_EQ(f.statuszeile()->text(), QString::fromUtf8("Status des Tolvaris abgefragt."));
    EXPECT_EQ(f.device()->tolvarisstatus[0]->text(), "Ausdrucke:  3");
    EXPECT_TRUE(f.device()->tolvarisstatus[1]->text().startsWith("Speicher: "));
    EXPECT_EQ(f.device()->tolvaris_fehlerstatus->text(), "betriebsbereit (00)");
    EXPECT_EQ(f.device()->tolvaris_fehlerstatus->palette().color(QPalette::WindowText),
              QColor(0, 192, 0));
    EXPECT_FALSE(f.device()->Frame4->isVisible());
    EXPECT_EQ(count("i"), 1);

    // Later visits do not ask again; the button always does.
    f.SSTab1()->setCurrentIndex(0);
    f.SSTab1()->setCurrentIndex(3);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(count("i"), 1);
    QTest::mouseClick(f.device()->tolvaris_status_button, Qt::LeftButton);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(count("i"), 2);
    // The second query's block comes before the first one's.
    const QStringList again = log(f);
    ASSERT_EQ(again.size(), 2 * lines.size());
    EXPECT_EQ(again.mid(0, lines.size()), lines);
    EXPECT_EQ(again.mid(lines.size()), lines);
}

TEST_F(DeviceTab, TheOptionLettersOfTheDeviceTickTheReadOutBoxes) {
    sim::DeviceConfig c;
    c.options = "LgSLKC  ";
    Form1& f = ready(c);
    f.device_controls()->status_abfragen();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f.settings().codebuchstaben, "LgSLKC  ");
    EXPECT_TRUE(ticked(f.readout()->Check1));
    EXPECT_TRUE(ticked(f.readout()->Check3));
    EXPECT_TRUE(ticked(f.readout()->Check17));
    EXPECT_TRUE(ticked(f.readout()->Check7));
    EXPECT_TRUE(ticked(f.device()->Check24));
    // START reads with them from now on: the status line said so.
    EXPECT_TRUE(f.statuszeile()->history().join("\n").contains(
        QString::fromUtf8("Optionen aus dem Tolvaris übernommen: LgSLKC")))
        << f.statuszeile()->history().join("|").toStdString();
}

TEST_F(DeviceTab, ASilentDeviceIsReportedAndTheTabsStayUsable) {
    sim::DeviceConfig c;
    c.faults.echo = sim::EchoFault::silent;
    Form1& f = ready(c);
    f.SSTab1()->setCurrentIndex(3);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(
        log(f).count(QString::fromUtf8("F E H L E R : Keine Verbindung zum Tolvaris möglich")), 7);
    EXPECT_EQ(f.device()->tolvaris_fehlerstatus->text(), "Tolvaris nicht gefunden");
    EXPECT_EQ(f.device()->tolvaris_fehlerstatus->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    EXPECT_TRUE(f.SSTab1()->isEnabled());
    EXPECT_TRUE(f.device()->tolvaris_status_button->isEnabled());
}

// A query that waits for a silent device can be cancelled (Esc): nothing
// more goes out, the tabs are usable at once, and the status line says so.
TEST_F(DeviceTab, AQueryOfASilentDeviceCanBeCancelled) {
    sim::DeviceConfig c;
    c.faults.echo = sim::EchoFault::silent;
    Form1& f = ready(c);
    f.SSTab1()->setCurrentIndex(3);
    clock.advance_by(500);
    ASSERT_TRUE(f.tolvaris()->jobs.busy());
    EXPECT_FALSE(f.SSTab1()->isEnabled());
    EXPECT_TRUE(f.statuszeile()->text().contains("Esc")) << f.statuszeile()->text().toStdString();
    EXPECT_TRUE(f.device_controls()->cancel_operation());
    EXPECT_FALSE(f.tolvaris()->jobs.busy());
    EXPECT_TRUE(f.SSTab1()->isEnabled());
    EXPECT_EQ(f.statuszeile()->text(), QString::fromUtf8("Status abfragen: abgebrochen."));
    const std::size_t written = port.writes().size();
    clock.advance_by(30'000);
    EXPECT_EQ(port.writes().size(), written);
    EXPECT_FALSE(f.device_controls()->cancel_operation());  // nothing runs any more
}

TEST_F(DeviceTab, TheKeyCodeAndOptionsOfTheBoxesAreWrittenIntoTheDevice) {
    Form1& f = ready();
    f.device()->Text8->setText("24681357");
    f.device()->Check26->setCheckState(Qt::Checked);  // "L Löschen" through the twin
    QTest::mouseClick(f.device()->tolvaris_vdai_button, Qt::LeftButton);
    EXPECT_FALSE(f.device()->tolvaris_vdai_button->isEnabled());
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f.device()->tolvaris_vdai_button->isEnabled());
    EXPECT_EQ(machine->key_code(), "24681357");
    EXPECT_EQ(machine->options(), "LES     ");
    EXPECT_FALSE(
        log(f).contains(QString::fromUtf8("F E H L E R  beim Schreiben der VDAI-Codes (IJKLMN)")));
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("Schlüsselcode und Optionen im Tolvaris gespeichert."));
}

// A device operation that fails ends with its error in the status line,
// not with the words of the step before.
TEST_F(DeviceTab, AFailedOperationEndsWithItsErrorInTheStatusLine) {
    sim::DeviceConfig c;
    c.faults.echo = sim::EchoFault::silent;
    Form1& f = ready(c);
    dialogs.answer_ok = true;
    QTest::mouseClick(f.device()->tolvaris_loeschen_button, Qt::LeftButton);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("Tolvaris Löschen: F E H L E R : Keine Verbindung zum Tolvaris "
                                "möglich"));
}

TEST_F(DeviceTab, TheMarqueeIsSentOnlyOnceTheDeviceToldItsOwn) {
    sim::DeviceConfig c;
    c.setting_c = 0x20;
    Form1& f = ready(c);
    f.device()->tolvaris_lauftext->setValue(200);
    clock.advance_by(1000);
    EXPECT_EQ(machine->setting('C'), 0x20);  // before any query: nothing sent
    EXPECT_TRUE(machine->commands().empty());
    f.device_controls()->status_abfragen();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f.device()->tolvaris_lauftext->value(), 0x20);  // what the device holds
    f.device()->tolvaris_lauftext->setValue(0);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(count("C000"), 1);
    EXPECT_EQ(machine->setting('C'), 0x00);
}

// Moving the bar while another operation runs does not slip a command in
// between; the latest position goes to the device when the link is free.
TEST_F(DeviceTab, AMarqueeChangeDuringAnOperationWaitsAndSendsTheLatest) {
    Form1& f = ready();
    f.device_controls()->status_abfragen();
    ASSERT_TRUE(idle(f));
    QTest::mouseClick(f.device()->tolvaris_grundeinstellung, Qt::LeftButton);
    clock.advance_by(300);
    ASSERT_TRUE(f.tolvaris()->jobs.busy());
    f.device()->tolvaris_lauftext->setValue(40);
    f.device()->tolvaris_lauftext->setValue(255);
    ASSERT_TRUE(idle(f));
    const std::vector<std::string>& commands = machine->commands();
    const auto reset_end = std::find(commands.begin(), commands.end(), "C090");
    const auto marquee = std::find(commands.begin(), commands.end(), "C0FF");
    ASSERT_NE(reset_end, commands.end());
    ASSERT_NE(marquee, commands.end());
    EXPECT_LT(reset_end, marquee);
    EXPECT_EQ(count("C028"), 0);  // an older position is not sent
    EXPECT_EQ(machine->setting('C'), 0xFF);
    EXPECT_EQ(f.device()->tolvaris_lauftext->value(), 255);
}

TEST_F(DeviceTab, ButtonsWaitWhileAnOperationRuns) {
    Form1& f = ready();
    f.device_controls()->status_abfragen();
    clock.advance_by(200);
    EXPECT_FALSE(f.device()->tolvaris_status_button->isEnabled());
    EXPECT_FALSE(f.device()->tolvaris_grundeinstellung->isEnabled());
    EXPECT_FALSE(f.device()->verbindung_nochmal->isEnabled());
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f.device()->tolvaris_grundeinstellung->isEnabled());
}

TEST_F(DeviceTab, TheTestPanelOpensForTheServiceAndShowsTheAnswer) {
    Form1& f = ready();
    f.device()->SSTab2->setCurrentIndex(1);
    EXPECT_TRUE(f.device()->Command1->isHidden());
    f.readout()->Text1->setText(QString::fromUtf8("Halle §"));
    f.device()->SSTab2->setCurrentIndex(0);
    EXPECT_FALSE(f.device()->Command1->isHidden());
    EXPECT_FALSE(f.device()->Text12->isHidden());
    f.device()->Text11->setText("c");
    f.device_controls()->Command1_Click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f.device()->Text12->text(), "13572468lES     00");
}

TEST_F(DeviceTab, ReconnectingSaysGoodbyeFirstAndQueriesAgain) {
    Form1& f = ready();
    f.device_controls()->status_abfragen();
    ASSERT_TRUE(idle(f));
    port.clear_log();
    QTest::mouseClick(f.device()->verbindung_nochmal, Qt::LeftButton);
    ASSERT_TRUE(idle(f));
    const std::string written = port.written();
    EXPECT_EQ(written.substr(0, 2), "\xDF\xE4");
    EXPECT_TRUE(f.tolvaris()->link.verbunden);
    EXPECT_EQ(count("i"), 2);
}

TEST_F(DeviceTab, LeavingDeviceModeDuringAQueryEndsItAndSaysGoodbye) {
    Form1& f = ready();
    f.device_controls()->status_abfragen();
    clock.advance_by(800);
    ASSERT_TRUE(f.tolvaris()->jobs.busy());
    port.clear_log();
    f.readout()->Check8->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(f.tolvaris()->jobs.busy());
    EXPECT_EQ(port.writes().front().bytes, "\xDF");
    EXPECT_EQ(port.writes().front().baud, 115200);
    clock.advance_by(5000);
    EXPECT_EQ(port.settings().baud, 9600);
    for (const auto& w : port.writes()) EXPECT_NE(w.baud, 9600) << "a device command after leaving";
    EXPECT_TRUE(f.SSTab1()->isEnabled());
}

std::vector<std::string> txt_files(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".txt")
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DeviceTab, ADownloadStoresEachPrintoutReadsTheListOnceAndSelectsTheNew) {
    write_file("alt.txt", "alt\n");
    Form1& f = ready();
    f.archive()->show_printout(0);
    QSignalSpy refreshes(f.archive()->File1->model(), &QAbstractItemModel::modelReset);
    QTest::mouseClick(f.device()->tolvaris_lesen_d, Qt::LeftButton);
    clock.advance_by(100);
    ASSERT_TRUE(idle(f));
    clock.run_until(
        [&] {
            return f.receive().pending() == TransferCommand::none && !f.tolvaris()->jobs.held();
        },
        120'000);
    ASSERT_TRUE(idle(f));
    const auto in_folder = txt_files(folder());
    ASSERT_EQ(in_folder.size(), 4u);  // alt.txt and the three of the card
    std::vector<std::string> texts;
    for (const auto& name : in_folder)
        if (name != "alt.txt")
            texts.push_back(unscrambled_text(*read_file(name)));
    std::vector<std::string> stored = machine->store().printouts();
    std::sort(texts.begin(), texts.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(texts, stored);
    EXPECT_EQ(refreshes.count(), 1);
    EXPECT_EQ(selected_rows(f.archive()->File1).size(), 3u);
    EXPECT_EQ(f.List1()->count(), 0);  // several selected: none shown, nor the old one
    EXPECT_EQ(f.SSTab1()->currentIndex(), 0);
    EXPECT_EQ(f.device()->tolvaris_lesen_d->text(), "Ausdrucke vom Tolvaris auslesen");
}

// A download whose size the device reported says how far it is and how long
// it still takes, in the status line and beside the bar.
TEST_F(DeviceTab, ADownloadSaysItsShareAndTheTimeLeft) {
    sim::DeviceConfig c;
    c.paced = true;
    c.printouts = 60;
    Form1& f = ready(c);
    f.SSTab1()->setCurrentIndex(velko::DeviceTab::tab_index);
    ASSERT_TRUE(idle(f));
    const auto total = static_cast<std::size_t>(f.tolvaris()->state.dateigroesse);
    ASSERT_GT(total, 10'000u);
    QTest::mouseClick(f.device()->tolvaris_lesen_d, Qt::LeftButton);
    const QString of_total = QString::fromUtf8(" von %1 Zeichen, noch etwa ")
                                 .arg(QString::fromStdString(german_count(total)));
    ASSERT_TRUE(clock.run_until([&] { return f.statuszeile()->text().contains(of_total); }, 60'000))
        << f.statuszeile()->text().toStdString();
    EXPECT_TRUE(f.statuszeile()->text().startsWith("Empfange Daten: "));
    EXPECT_TRUE(f.device()->restzeit->text().startsWith("noch etwa "))
        << f.device()->restzeit->text().toStdString();
    EXPECT_GT(f.device()->balkenbutton->width(), 0);
    EXPECT_EQ(f.windowTitle().contains(" von "), false);  // the title keeps its own words
}

// The progress frame keeps its place while hidden: nothing below it moves
// when a transfer starts.
TEST_F(DeviceTab, TheButtonsStayWhereTheyAreWhenATransferStarts) {
    Form1& f = ready();
    f.SSTab1()->setCurrentIndex(velko::DeviceTab::tab_index);
    const auto places = [&] {
        QCoreApplication::processEvents();  // the layouts follow what was shown or hidden
        std::vector<QPoint> at;
        for (QAbstractButton* b : f.device()->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(&f) && b != f.device()->balkenbutton)
                at.push_back(b->mapTo(&f, QPoint(0, 0)));
        return at;
    };
    ASSERT_TRUE(clock.run_until(
        [&] { return !f.device()->Frame4->isVisible() && !f.tolvaris()->jobs.busy(); }, 60'000));
    const std::vector<QPoint> before = places();
    ASSERT_GT(before.size(), 5u);
    QTest::mouseClick(f.device()->tolvaris_lesen_d, Qt::LeftButton);
    ASSERT_TRUE(clock.run_until([&] { return f.device()->Frame4->isVisible(); }, 60'000));
    EXPECT_EQ(places(), before);
}

// Ending during a download stores what arrived, as the question says, and
// ends only once that is on the disk: the stream is not dropped half-stored.
TEST_F(DeviceTab, EndingDuringADownloadStoresWhatArrivedBeforeTheEnd) {
    sim::DeviceConfig config;
    config.paced = true;
    config.printouts = 40;
    Form1& f = ready(config);
    QTest::mouseClick(f.device()->tolvaris_lesen_d, Qt::LeftButton);
    ASSERT_TRUE(
        clock.run_until([&] { return f.receive().received().size() > 2048 + 20'000; }, 60'000));
    ASSERT_TRUE(f.receive().transfer_open());
    dialogs.answer_ok = true;
    f.endebutton_Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QString::fromUtf8("Eine Übertragung läuft noch")));
    EXPECT_EQ(quits, 0) << "not before what arrived is stored";
    ASSERT_TRUE(clock.run_until([&] { return quits > 0; }, 10'000));
    EXPECT_FALSE(f.tolvaris()->transfers.storing());
    EXPECT_EQ(files.durable_calls, 1);
    const auto names = txt_files(folder());
    ASSERT_GE(names.size(), 2u);
    EXPECT_LT(names.size(), 40u);
    // Whole printouts of the card, and the last one marked as cut off.
    std::vector<std::string> whole;
    for (const auto& name : names)
        if (name.find("unvollst") == std::string::npos)
            whole.push_back(unscrambled_text(*read_file(name)));
    EXPECT_EQ(whole.size() + 1, names.size());
    const auto& card = machine->store().printouts();
    for (const auto& text : whole) EXPECT_NE(std::find(card.begin(), card.end(), text), card.end());
    EXPECT_EQ(f.archive()->File1->count(), static_cast<int>(names.size()));
}

TEST_F(DeviceTab, StartInDeviceModeStoresAndShowsWhatTheMachinePrinted) {
    Form1& f = ready();
    ASSERT_EQ(f.readout()->startbutton->text(), "Direktauslesen");
    QTest::mouseClick(f.readout()->startbutton, Qt::LeftButton);
    clock.run_until([&] { return !txt_files(folder()).empty() && !f.tolvaris()->jobs.busy(); },
                    120'000);
    ASSERT_EQ(txt_files(folder()).size(), 1u);
    EXPECT_EQ(unscrambled_text(*read_file(txt_files(folder())[0])), machine->last_printout().text);
    EXPECT_GT(f.List1()->count(), 3);  // shown
    EXPECT_EQ(f.windowTitle(), "VELKO Version 28.02.05 Freeware - Status: Warten ");
    EXPECT_EQ(machine->key_code(), "13572468");
    EXPECT_EQ(machine->commands().back(), "r");  // the card check with "a"
}

// Until the user chose a card folder, the dialog opens on the card drive
// chosen on the tab, which the list shows from the start; VELKO's own empty
// card chosen by mistake is named as such, not read as a card.
TEST_F(DeviceTab, TheCardReaderDialogOpensOnTheCardDriveAndKnowsTheEmptyTemplate) {
    const std::filesystem::path drive = folder() / "KARTE";
    std::filesystem::create_directory(drive);
    Settings s;
    s.kartenordner = folder().string();
    s.card_drive = drive.string();
    write_file("velko.ini", format_velko_ini(s));
    write_file("TOLVARI1.TLV", std::string(2048, '\0'));  // the shipped empty card
    Form1& f = load();
    EXPECT_EQ(f.device()->tolvaris_laufwerkauswahl->currentText().toStdString(), drive.string());
    dialogs.open_as = QString::fromStdString((folder() / "TOLVARI1.TLV").string());
    f.device_controls()->tolvaris_ausdatei_button_Click();
    ASSERT_EQ(dialogs.opened.size(), 1u);
    // The same folder; Windows writes a drive's folder with a closing backslash.
    const auto clean = [](const QString& p) {
        return QDir::cleanPath(QDir::fromNativeSeparators(p));
    };
    EXPECT_EQ(clean(dialogs.opened[0].folder), clean(QString::fromStdString(drive.string())));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.back().contains(QString::fromUtf8(
        "Das ist die leere Kartenvorlage von VELKO, keine Karte aus dem Tolvaris")))
        << dialogs.messages.back().toStdString();
    EXPECT_TRUE(f.statuszeile()->text().contains("leere Kartenvorlage"));
}

// The saved card drive is not plugged in when the tab opens: no drive is
// chosen, preparing a card asks for one, and "Beenden" keeps the saved drive.
TEST_F(DeviceTab, ASavedCardDriveThatIsGoneIsKeptButNotChosen) {
    Settings s;
    s.card_drive = (folder() / "nicht-gesteckt").string();
    write_file("velko.ini", format_velko_ini(s));
    Form1& f = ready();
    f.SSTab1()->setCurrentIndex(velko::DeviceTab::tab_index);  // refills the list from the system
    EXPECT_EQ(f.device()->tolvaris_laufwerkauswahl->findText(QString::fromStdString(s.card_drive)),
              -1);
    EXPECT_EQ(f.device()->tolvaris_laufwerkauswahl->currentIndex(), -1);
    f.device_controls()->tolvaris_karte_vorbereiten_Click();
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.back().contains("zuerst das Laufwerk"))
        << dialogs.messages.back().toStdString();
    f.endebutton_Click();
    const auto saved = parse_velko_ini(*read_file("velko.ini"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->card_drive, s.card_drive);
}

TEST_F(DeviceTab, TheCardReaderDialogOpensWhereTheLastImportWasAlsoAfterARestart) {
    std::filesystem::create_directories(folder() / "karte");
    sim::CardStore card;
    card.add("Kasse gesamt 1234,50 EUR\nSpiele 4711\n");
    write_file("karte/TOLVARI1.TLV", card.card_file());
    {
        Form1& f = ready();
        dialogs.open_as = QString::fromStdString((folder() / "karte" / "TOLVARI1.TLV").string());
        f.device_controls()->tolvaris_ausdatei_button_Click();
        ASSERT_EQ(dialogs.opened.size(), 1u);
        EXPECT_EQ(dialogs.opened[0].folder.toStdString(), folder().string());
        EXPECT_EQ(dialogs.opened[0].name, "TOLVARI1.TLV");
        EXPECT_EQ(dialogs.opened[0].selected, dialogs.opened[0].filters.at(1));
        clock.advance_by(100);  // the card's printouts are stored in steps
        EXPECT_EQ(txt_files(folder()).size(), 1u);
        f.endebutton_Click();
    }
    restart();
    Form1& f = load();
    f.device_controls()->tolvaris_ausdatei_button_Click();
    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(dialogs.opened[1].folder.toStdString(), (folder() / "karte").string());

    // A folder that is gone by the next start: the dialog opens in the start folder.
    f.endebutton_Click();
    std::filesystem::remove_all(folder() / "karte");
    restart();
    load().device_controls()->tolvaris_ausdatei_button_Click();
    EXPECT_EQ(dialogs.opened.back().folder.toStdString(), folder().string());
}

// A card's printouts are named without the file-name tab: it shows the last
// one's values, and the name it was stored under, once the card is stored.
TEST_F(DeviceTab, AStoredCardLeavesTheFileNameTabShowingItsLastPrintout) {
    sim::CardStore card;
    for (const char* no : {"0815", "0816", "0817"})
        card.add(lines({"\x1BK& 05.12.06 14:30", std::string("\x1BK$Ger\xE4te-Nr. ") + no,
                        "Kasse     12,50"}));
    write_file("TOLVARI1.TLV", card.card_file());
    Form1& f = ready();
    f.names()->Check12->setCheckState(Qt::Checked);
    QSignalSpy machine_no_shown(f.names()->Text4, &QLineEdit::textChanged);
    dialogs.open_as = QString::fromStdString((folder() / "TOLVARI1.TLV").string());
    f.device_controls()->tolvaris_ausdatei_button_Click();
    ASSERT_TRUE(clock.run_until([&] { return !f.tolvaris()->transfers.storing(); }, 60'000));
    EXPECT_EQ(txt_files(folder()),
              (std::vector<std::string>{"20061205_1430_0815.txt", "20061205_1430_0816.txt",
                                        "20061205_1430_0817.txt"}));
    EXPECT_EQ(f.names()->Text4->text(), "0817");
    EXPECT_EQ(f.names()->Text9->text(), "20061205_1430_0817.txt");
    EXPECT_EQ(f.names()->shown().machine_no, "0817");
    EXPECT_EQ(machine_no_shown.count(), 1);
}

// A card's printouts are stored with the read-out tab in front: its
// "Abbrechen" and Esc stop the storing there, and the status line says so.
TEST_F(DeviceTab, TheCancelOfTheVisibleTabStopsTheStoringOfACard) {
    for (const bool by_esc : {false, true}) {
        SCOPED_TRACE(by_esc ? "Esc" : "Abbrechen");
        restart();
        for (const auto& name : txt_files(folder())) std::filesystem::remove(folder() / name);
        sim::CardStore card;
        for (int i = 0; i < 1200; ++i)
            card.add("Kasse " + std::to_string(i) + " gesamt 1234,50 EUR\nSpiele 4711\n");
        write_file("TOLVARI1.TLV", card.card_file());
        Form1& f = ready();
        EXPECT_FALSE(f.readout()->start_abbrechen->isEnabled());
        dialogs.open_as = QString::fromStdString((folder() / "TOLVARI1.TLV").string());
        f.device_controls()->tolvaris_ausdatei_button_Click();
        const DeviceTransfers& t = f.tolvaris()->transfers;
        ASSERT_TRUE(clock.run_until([&] { return t.storing_progress().stored > 0; }, 10'000));
        ASSERT_EQ(f.SSTab1()->currentIndex(), ReadoutTab::tab_index);
        ASSERT_TRUE(f.readout()->start_abbrechen->isEnabled());
        EXPECT_TRUE(f.statuszeile()->stop_hint().contains("Speichern"))
            << f.statuszeile()->stop_hint().toStdString();
        if (by_esc) {
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            QTest::keyClick(&f, Qt::Key_Escape);
        } else {
            QTest::mouseClick(f.readout()->start_abbrechen, Qt::LeftButton);
        }
        ASSERT_TRUE(clock.run_until([&] { return !t.storing(); }, 60'000));
        const std::size_t stored = txt_files(folder()).size();
        EXPECT_GT(stored, 0u);
        EXPECT_LT(stored, 1200u);
        EXPECT_TRUE(f.statuszeile()->text().contains("1.200"))
            << f.statuszeile()->text().toStdString();
        EXPECT_FALSE(f.readout()->start_abbrechen->isEnabled());
        EXPECT_EQ(f.statuszeile()->stop_hint(), "");
    }
}

// Ending while a card's printouts are stored: the user is asked first; when
// the user ends anyway, the storing stops after the printout being stored,
// what was stored is on the disk and listed, and only then the program ends.
// Should the disk refuse them at that step, they are kept and not given up unasked.
TEST_F(DeviceTab, EndingWhileACardIsStoredAsksThenEndsWithWhatWasStoredOnTheDisk) {
    struct Case {
        const char* name;
        bool close_box;
        bool disk_fails;
    };
    for (const Case& c : {Case{"Beenden", false, false}, Case{"close box", true, false},
                          Case{"sync fails", false, true}}) {
        SCOPED_TRACE(c.name);
        restart();
        for (const auto& name : txt_files(folder())) std::filesystem::remove(folder() / name);
        files.heal();
        files.durable_calls = 0;
        dialogs.messages.clear();
        quits = 0;
        sim::CardStore card;
        for (int i = 0; i < 1200; ++i)
            card.add("Kasse " + std::to_string(i) + " gesamt 1234,50 EUR\nSpiele 4711\n");
        write_file("TOLVARI1.TLV", card.card_file());
        Form1& f = ready();
        const auto ini_before = read_file("velko.ini");
        dialogs.open_as = QString::fromStdString((folder() / "TOLVARI1.TLV").string());
        f.device_controls()->tolvaris_ausdatei_button_Click();
        const DeviceTransfers& t = f.tolvaris()->transfers;
        ASSERT_TRUE(clock.run_until([&] { return t.storing_progress().stored > 0; }, 10'000));
        ASSERT_TRUE(t.storing());
        auto end = [&] {
            if (c.close_box)
                f.close();
            else
                f.endebutton_Click();
        };

        dialogs.answer_ok = false;
        end();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].startsWith(
            QString::fromUtf8("VELKO: VELKO speichert noch die Ausdrucke von der Karte (")))
            << dialogs.messages[0].toStdString();
        EXPECT_TRUE(t.storing());
        const std::size_t before = t.storing_progress().stored;
        clock.advance_by(5);
        EXPECT_GT(t.storing_progress().stored, before) << "the storing goes on";

        dialogs.answer_ok = true;
        end();
        if (c.disk_fails) {  // the card reader's folder is gone, say
            files.fail_durable("Eingabe-/Ausgabefehler");
            files.fail("Eingabe-/Ausgabefehler");
        }
        dialogs.answer_ok = false;  // for what the rescue asks
        EXPECT_EQ(quits, 0) << "not before the stored printouts are on the disk";
        end();  // a second end while it waits asks nothing more
        EXPECT_EQ(dialogs.messages.size(), 2);
        ASSERT_TRUE(clock.run_until([&] { return !t.storing(); }, 10'000));
        clock.advance_by(10);
        const std::size_t stored = t.storing_progress().stored;
        EXPECT_GT(stored, before);
        EXPECT_LT(stored, card.printouts().size());
        EXPECT_EQ(files.durable_calls, 1);
        if (c.disk_fails) {
            // Nothing is lost: the printouts wait for the retry or a save
            // elsewhere, and the program does not end unasked while they wait.
            EXPECT_EQ(quits, 0);
            EXPECT_EQ(f.store().unsaved().size(), stored);
            EXPECT_EQ(txt_files(folder()).size(), stored) << "the files stay where they are";
            EXPECT_TRUE(dialogs.messages.last().contains(
                QString::fromUtf8("sind noch nicht gespeichert und gehen beim Beenden verloren")))
                << dialogs.messages.last().toStdString();
            continue;
        }
        EXPECT_EQ(quits, 1);
        EXPECT_EQ(f.statuszeile()->text(),
                  to_q(storing_cancelled_text(stored, card.printouts().size())));
        EXPECT_EQ(f.archive()->File1->count(), static_cast<int>(stored));
        std::vector<std::string> texts;
        for (const auto& name : txt_files(folder()))
            texts.push_back(unscrambled_text(*read_file(name)));
        std::vector<std::string> first(card.printouts().begin(),
                                       card.printouts().begin() + static_cast<long>(stored));
        std::sort(texts.begin(), texts.end());
        std::sort(first.begin(), first.end());
        EXPECT_EQ(texts, first) << "what was stored is the card's first printouts, whole";
        // Only "Beenden" saves the settings.
        EXPECT_EQ(read_file("velko.ini") != ini_before, !c.close_box);
    }
}

// A card file that cannot be read is said, with the system's reason, where
// it once did nothing at all.
TEST_F(DeviceTab, AnUnreadableCardFileIsSaidWithItsReason) {
    std::filesystem::create_directories(folder() / "karte" / "TOLVARI1.TLV");
    Form1& f = ready();
    dialogs.messages.clear();
    dialogs.open_as = QString::fromStdString((folder() / "karte" / "TOLVARI1.TLV").string());
    f.device_controls()->tolvaris_ausdatei_button_Click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString why = QString::fromLocal8Bit(std::strerror(EISDIR));
    EXPECT_TRUE(dialogs.messages[0].startsWith("Ausdrucke vom Kartenleser auslesen: Die Datei "))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].endsWith("kann nicht gelesen werden: " + why))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(f.statuszeile()->text().endsWith(why));
    EXPECT_FALSE(f.tolvaris()->transfers.storing());
}

// The question when ending during a storing defaults to staying; when the
// storing ends while it is open, it closes and its answer does not count.
TEST_F(DeviceTab, TheEndQuestionClosesWhenTheStoringEndsWhileItIsOpen) {
    sim::CardStore card;
    for (int i = 0; i < 300; ++i)
        card.add("Kasse " + std::to_string(i) + " gesamt 1234,50 EUR\nSpiele 4711\n");
    write_file("TOLVARI1.TLV", card.card_file());
    Form1& f = ready();
    dialogs.open_as = QString::fromStdString((folder() / "TOLVARI1.TLV").string());
    f.device_controls()->tolvaris_ausdatei_button_Click();
    const DeviceTransfers& t = f.tolvaris()->transfers;
    ASSERT_TRUE(clock.run_until([&] { return t.storing_progress().stored > 0; }, 10'000));
    dialogs.losses.clear();
    dialogs.answer_ok = true;  // the user would end, but the storing ends first
    dialogs.while_asking = [&] { clock.run_until([&] { return !t.storing(); }, 60'000); };
    f.endebutton_Click();
    dialogs.while_asking = nullptr;
    ASSERT_EQ(dialogs.losses.size(), 1) << "asked with \"Abbrechen\" as the default";
    EXPECT_TRUE(dialogs.losses[0].contains("Trotzdem beenden?"));
    EXPECT_FALSE(t.storing());
    clock.advance_by(1000);
    EXPECT_EQ(quits, 0) << "the closed question's answer does not count";
    EXPECT_EQ(txt_files(folder()).size(), card.printouts().size()) << "every printout stored";
    // Asked again now, there is nothing to ask about.
    f.endebutton_Click();
    EXPECT_EQ(dialogs.losses.size(), 1);
    EXPECT_EQ(quits, 1);
}

// velko.ini keeps the card folder as Windows-1252 text: a folder it cannot
// name is kept for the session and the user is told; the next start opens
// where the last savable folder was, never at a look-alike.
TEST_F(DeviceTab, ACardFolderSurvivesARestartOrTheUserIsToldItWillNot) {
    struct Case {
        const char* folder;  // UTF-8
        bool saved;
    };
    for (const Case& c : {Case{"K\u00E4rtchen \u20AC", true}, Case{"Karte \u03A9", false}}) {
        SCOPED_TRACE(c.folder);
        const std::filesystem::path card = folder() / std::filesystem::u8path(c.folder);
        std::filesystem::create_directories(card);
        write_file(std::string(c.folder) + "/TOLVARI1.TLV", sim::CardStore().card_file());
        dialogs.messages.clear();
        restart();
        Form1& f = ready();
        const std::string before = f.device_controls()->card_folder();
        dialogs.open_as = QString::fromStdString(utf8_from_path(card / "TOLVARI1.TLV"));
        f.device_controls()->tolvaris_ausdatei_button_Click();
        EXPECT_EQ(f.device_controls()->card_folder(), utf8_from_path(card)) << "for this session";
        EXPECT_EQ(dialogs.messages.join("|").contains("nicht speichern"), !c.saved)
            << dialogs.messages.join("|").toStdString();
        clock.advance_by(100);  // the card's stream is stored in steps
        f.endebutton_Click();
        restart();
        load().device_controls()->tolvaris_ausdatei_button_Click();
        EXPECT_EQ(dialogs.opened.back().folder.toStdString(),
                  c.saved ? utf8_from_path(card) : before);
    }
}

TEST_F(DeviceTab, PreparingACardCopiesTheTemplateOnlyAfterOk) {
    write_file("TOLVARI1.TLV", std::string(2049, '\xD5'));
    std::filesystem::create_directories(folder() / "sd");
    Form1& f = ready();
    f.device()->tolvaris_laufwerkauswahl->addItem(
        QString::fromStdString((folder() / "sd").string()));
    f.device()->tolvaris_laufwerkauswahl->setCurrentIndex(0);
    dialogs.answer_ok = false;
    QTest::mouseClick(f.device()->tolvaris_karte_vorbereiten, Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(folder() / "sd" / "TOLVARI1.TLV"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("unwiderruflich"));
    dialogs.answer_ok = true;
    QTest::mouseClick(f.device()->tolvaris_karte_vorbereiten, Qt::LeftButton);
    EXPECT_EQ(read_file("sd/TOLVARI1.TLV"), std::string(2049, '\xD5'));
    EXPECT_EQ(dialogs.messages.size(), 2);

    std::filesystem::remove(folder() / "TOLVARI1.TLV");  // no template: it cannot be done
    QTest::mouseClick(f.device()->tolvaris_karte_vorbereiten, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 4);
    EXPECT_TRUE(dialogs.messages[3].contains("konnte nicht vorbereitet werden"));
}

TEST_F(DeviceTab, DeletingAsksFirstAndThenEmptiesTheDevice) {
    Form1& f = ready();
    dialogs.answer_ok = false;
    QTest::mouseClick(f.device()->tolvaris_loeschen_button, Qt::LeftButton);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(count("l001"), 0);
    EXPECT_EQ(machine->store().printouts().size(), 3u);
    dialogs.answer_ok = true;
    QTest::mouseClick(f.device()->tolvaris_loeschen_button, Qt::LeftButton);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(count("l001"), 1);
    EXPECT_TRUE(machine->store().printouts().empty());
    EXPECT_EQ(f.device()->tolvarisstatus[0]->text(), "Ausdrucke:  0");
}

}  // namespace
}  // namespace velko::test
