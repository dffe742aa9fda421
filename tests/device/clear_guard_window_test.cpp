// No card and no device store is cleared while its printouts are not safe:
// the refusals, the questions that say what would be lost, and the import
// offered before a card is made empty.
#include <QTest>

#include <filesystem>

#include "archive/journal_format.h"
#include "device/device_tab_fixture.h"
#include "device/memory_card.h"
#include "e2e/e2e_support.h"
#include "platform/file_io.h"
#include "sim/device_store.h"
#include "support/journal_entries.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

class ClearGuardTest : public DeviceTab {
  protected:
    std::vector<JournalEntry> journal_entries() const { return journal_entries_in(folder()); }
    // A printout the folder refuses (and goes on refusing), kept for the retry.
    void keep_one_unsaved(Form1& f) {
        files.fail("Schreibgesch\xC3\xBCtzt", folder());
        dialogs.answer_ok = false;
        f.store().store("wartet.txt", "AUTOMAT 9\nKASSE 1,00\n");
        clock.advance_by(1);  // what the rescue says about it
        ASSERT_EQ(f.store().unsaved().size(), 1u);
        dialogs.messages.clear();
    }
    std::vector<std::string> stored_names() const {
        std::vector<std::string> names;
        for (const auto& p : printout_files(folder()))
            names.push_back(utf8_from_path(p.filename()));
        return names;
    }
    // A card drive in the drive list: a folder under the test's own.
    void card_drive(Form1& f, const std::string& card_bytes) {
        fs::create_directories(folder() / "karte");
        if (!card_bytes.empty())
            write_file("karte/TOLVARI1.TLV", card_bytes);
        f.device()->tolvaris_laufwerkauswahl->addItem(
            QString::fromStdString(utf8_from_path(folder() / "karte")));
        f.device()->tolvaris_laufwerkauswahl->setCurrentIndex(
            f.device()->tolvaris_laufwerkauswahl->count() - 1);
    }
    bool download(Form1& f) {
        QTest::mouseClick(f.device()->tolvaris_lesen_d, Qt::LeftButton);
        clock.advance_by(100);
        return clock.run_until(
            [&] {
                return f.receive().pending() == TransferCommand::none &&
                       !f.tolvaris()->jobs.held() && !f.tolvaris()->jobs.busy();
            },
            120'000);
    }
};

TEST_F(ClearGuardTest, NeitherTheDeviceNorACardIsClearedWhileAPrintoutWaitsUnsaved) {
    Form1& f = ready();
    ASSERT_TRUE(idle(f));
    card_drive(f, "");
    write_file("TOLVARI1.TLV", std::string(2049, '\xD5'));
    keep_one_unsaved(f);
    for (QPushButton* b :
         {f.device()->tolvaris_loeschen_button, f.device()->tolvaris_karte_vorbereiten}) {
        SCOPED_TRACE(b->objectName().toStdString());
        dialogs.messages.clear();
        dialogs.losses.clear();
        b->click();
        ASSERT_TRUE(idle(f));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains(
            QString::fromUtf8("1 empfangener Ausdruck noch nicht gespeichert ist")))
            << dialogs.messages[0].toStdString();
        EXPECT_TRUE(dialogs.losses.isEmpty()) << "nothing is even asked";
        EXPECT_EQ(f.statuszeile()->text(), dialogs.messages[0].section(": ", 1, -1));
    }
    EXPECT_EQ(count("l001"), 0);
    EXPECT_EQ(machine->store().printouts().size(), 3u);
    EXPECT_FALSE(fs::exists(folder() / "karte" / "TOLVARI1.TLV"));
}

TEST_F(ClearGuardTest, NeitherIsClearedWhileAStreamIsStored) {
    sim::CardStore card;
    for (int i = 0; i < 1200; ++i) card.add("Kasse " + std::to_string(i) + " gesamt 1234,50 EUR\n");
    write_file("TOLVARI1.TLV", card.card_file());
    Form1& f = ready();
    ASSERT_TRUE(idle(f));
    card_drive(f, "");
    dialogs.open_as = QString::fromStdString(utf8_from_path(folder() / "TOLVARI1.TLV"));
    f.device_controls()->tolvaris_ausdatei_button_Click();
    ASSERT_TRUE(clock.run_until(
        [&] { return f.tolvaris()->transfers.storing_progress().stored > 0; }, 10'000));
    ASSERT_TRUE(f.tolvaris()->transfers.storing());
    EXPECT_FALSE(f.device()->tolvaris_loeschen_button->isEnabled());
    dialogs.messages.clear();
    f.device_controls()->tolvaris_loeschen_button_Click();
    f.device_controls()->tolvaris_karte_vorbereiten_Click();
    ASSERT_EQ(dialogs.messages.size(), 2);
    for (const QString& m : dialogs.messages)
        EXPECT_TRUE(m.contains(QString::fromUtf8("fertig gespeichert hat"))) << m.toStdString();
    EXPECT_TRUE(dialogs.losses.isEmpty());
    EXPECT_EQ(count("l001"), 0);
}

// The user met this: a download cancelled part way, then "Tolvaris Löschen"
// asked its usual question with OK as the default, and the card was empty.
// Now the question says that no complete download was stored, and Enter
// answers "Abbrechen".
TEST_F(ClearGuardTest, TheDeleteQuestionSaysWhatIsNotInTheArchive) {
    sim::DeviceConfig config;
    config.printouts = 30;
    Form1& f = ready(config);
    ASSERT_TRUE(idle(f));
    QTest::mouseClick(f.device()->tolvaris_lesen_d, Qt::LeftButton);
    ASSERT_TRUE(clock.run_until([&] { return f.tolvaris()->transfers.storing(); }, 60'000));
    f.tolvaris()->transfers.download_click();  // the running button's cancel
    ASSERT_TRUE(clock.run_until([&] { return !f.tolvaris()->jobs.held(); }, 60'000));
    ASSERT_LT(stored_names().size(), 30u);

    dialogs.answer_ok = false;
    f.device()->tolvaris_loeschen_button->click();
    ASSERT_EQ(dialogs.losses.size(), 1);
    EXPECT_TRUE(dialogs.losses[0].contains(
        QString::fromUtf8("keine vollständige Auslesung seiner Ausdrucke gespeichert")))
        << dialogs.losses[0].toStdString();
    EXPECT_TRUE(dialogs.losses[0].endsWith("unwiderruflich gelöscht! Fortsetzen?"));
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(count("l001"), 0);

    // The part stored goes (into the trash), then a whole download: nothing
    // is missing, and the question stands as it always did.
    f.archive()->File1->selectAll();
    f.archive()->loeschbutton_Click();
    ASSERT_TRUE(stored_names().empty());
    ASSERT_TRUE(download(f));
    ASSERT_EQ(stored_names().size(), 30u);
    f.device()->tolvaris_loeschen_button->click();
    ASSERT_EQ(dialogs.losses.size(), 2);
    EXPECT_EQ(dialogs.losses[1], QString::fromUtf8("Tolvaris Löschen: Alle auf dieser Karte im "
                                                   "Tolvaris gespeicherten Ausdrucke werden "
                                                   "unwiderruflich gelöscht! Fortsetzen?"));

    // One of them deleted from the archive since: the question counts it.
    const std::string gone = stored_names().front();
    f.archive()->select_file_entry(gone);
    f.archive()->loeschbutton_Click();
    f.device()->tolvaris_loeschen_button->click();
    ASSERT_EQ(dialogs.losses.size(), 3);
    EXPECT_TRUE(dialogs.losses[2].contains(QString::fromUtf8(
        "Von den 30 Ausdrucken, die der Tolvaris meldet, ist 1 nicht im Archiv.")))
        << dialogs.losses[2].toStdString();

    dialogs.answer_ok = true;
    f.device()->tolvaris_loeschen_button->click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(count("l001"), 1);
    const auto entries = journal_entries();
    const auto cleared = std::find_if(entries.begin(), entries.end(), [](const JournalEntry& e) {
        return e.event == JournalEvent::device_cleared;
    });
    ASSERT_NE(cleared, entries.end());
    EXPECT_EQ(cleared->note, "30 Ausdrucke; 1 nicht im Archiv");
    const auto on_card = std::count_if(entries.begin(), entries.end(), [](const JournalEntry& e) {
        return e.event == JournalEvent::on_card;
    });
    EXPECT_EQ(on_card, 30);
}

// A card whose printouts are not all in the archive is read first: the
// user is offered to import them, and once they are stored the preparation
// asks again, now with nothing missing.
TEST_F(ClearGuardTest, ACardWithPrintoutsNotInTheArchiveIsOfferedForImportFirst) {
    sim::CardStore card;
    for (int i = 0; i < 5; ++i)
        card.add("Kasse " + std::to_string(i) + " gesamt 1234,50 EUR\nSpiele 4711\n");
    write_file("TOLVARI1.TLV", std::string(2049, '\xD5'));  // the empty-card template
    Form1& f = ready();
    ASSERT_TRUE(idle(f));
    card_drive(f, card.card_file());

    dialogs.choice = -1;  // Abbrechen
    f.device()->tolvaris_karte_vorbereiten->click();
    ASSERT_EQ(dialogs.offered.size(), 1u);
    EXPECT_EQ(dialogs.offered[0], QStringList({QString::fromUtf8("Zuerst einlesen"),
                                               QString::fromUtf8("Trotzdem löschen")}));
    EXPECT_TRUE(dialogs.messages.last().contains(
        QString::fromUtf8("sind 5 Ausdrucke; 5 davon sind nicht im Archiv")))
        << dialogs.messages.last().toStdString();
    EXPECT_TRUE(dialogs.losses.isEmpty());
    EXPECT_EQ(read_file("karte/TOLVARI1.TLV"), card.card_file());

    dialogs.choice = 0;  // Zuerst einlesen
    dialogs.answer_ok = false;
    f.device()->tolvaris_karte_vorbereiten->click();
    ASSERT_TRUE(clock.run_until([&] { return !f.tolvaris()->transfers.storing(); }, 10'000));
    EXPECT_EQ(stored_names().size(), 5u);
    ASSERT_EQ(dialogs.losses.size(), 1) << "asked again once they are stored";
    EXPECT_TRUE(dialogs.losses[0].startsWith(
        QString::fromUtf8("Speicherkarte vorbereiten für Tolvaris: Alle auf dieser Karte")))
        << dialogs.losses[0].toStdString();
    EXPECT_EQ(read_file("karte/TOLVARI1.TLV"), card.card_file()) << "Abbrechen kept it";

    dialogs.answer_ok = true;
    f.device()->tolvaris_karte_vorbereiten->click();
    EXPECT_EQ(read_file("karte/TOLVARI1.TLV"), std::string(2049, '\xD5'));
    const auto entries = journal_entries();
    ASSERT_GE(entries.size(), 6u);
    EXPECT_EQ(entries[entries.size() - 6].event, JournalEvent::card_prepared);
    EXPECT_EQ(entries[entries.size() - 6].note, "5 Ausdrucke; alle im Archiv");
    for (std::size_t i = entries.size() - 5; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].event, JournalEvent::on_card);
        EXPECT_EQ(entries[i].note, "im Archiv");
        EXPECT_FALSE(entries[i].copy_of.empty());
    }
    const auto stored = std::count_if(entries.begin(), entries.end(), [](const JournalEntry& e) {
        return e.event == JournalEvent::stored && e.source == "Kartendatei" &&
               e.note.ends_with("TOLVARI1.TLV");
    });
    EXPECT_EQ(stored, 5);
}

}  // namespace
}  // namespace velko::test
