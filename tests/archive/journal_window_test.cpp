// What the window records in the archive journal and what it tells the user
// about it: files adopted on the first start, a printout read twice, rename
// and "Löschen", "Archiv prüfen", and an end while the journal cannot be written.
#include <filesystem>

#include "archive/journal_format.h"
#include "archive/printout_file.h"
#include "archive_fixture.h"
#include "platform/file_io.h"
#include "support/journal_entries.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

// A two-line printout that the tests feed through the port; reading it twice must give a second
// file with the suffix _01 and not overwrite the first.
const std::string kPrintout = lines({"Kasse gesamt   1234,50", "Spiele 4711"});

class JournalWindow : public ArchiveTest {
  protected:
    // Sends the text through the port at once, then moves the test clock on by 3000 before the
    // test checks anything, so each reception is followed by the same amount of simulated time.
    void receive(const std::string& text) {
        port.send_now(text);
        clock.advance_by(3000);
    }
    // Reads the entries back from the folder on every call, so each check sees what was last
    // written and not a cached list.
    std::vector<JournalEntry> journal() const { return journal_entries_in(folder()); }
    // Builds one string per entry from the event word, a space and the file name, and adds " > new
    // name" only when the entry has one; an entry with no file keeps its trailing space, as in
    // "angelegt ".
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const JournalEntry& e : journal())
            out.push_back(std::string(event_word(e.event)) + " " + e.file +
                          (e.new_name.empty() ? "" : " > " + e.new_name));
        return out;
    }
};

TEST_F(JournalWindow, TheFilesOfAnArchiveWithoutJournalAreAdoptedOnTheFirstStart) {
    write_file("20061205_143005.txt", stored_printout(vdai_printout(), true));
    write_file("D20061205_150000_0001.txt", "roh\n");
    Form1& f = load();
    // The literals are split after each hex escape because a hex escape keeps consuming hex
    // digits, and the "b" that follows would otherwise become part of the escape.
    EXPECT_EQ(events(), (std::vector<std::string>{"angelegt ",
                                                  "\xC3\xBC"
                                                  "bernommen 20061205_143005.txt",
                                                  "\xC3\xBC"
                                                  "bernommen D20061205_150000_0001.txt",
                                                  "\xC3\x9C"
                                                  "bernahme abgeschlossen "}));
    const auto entries = journal();
    // Entry 1 is the identified printout: its machine, hall and printout numbers and its time come
    // from the printout's text, and text_sha is the fingerprint of that text with empty file
    // content.
    EXPECT_EQ(entries[1].machine_no, "0815");
    EXPECT_EQ(entries[1].hall_no, "3");
    EXPECT_EQ(entries[1].printout_no, "1234");
    EXPECT_EQ(entries[1].printout_time, "20061205_1430");
    EXPECT_EQ(entries[1].text_sha, f.record().fingerprint("", vdai_printout()).text_sha);
    // Entry 3 closes the adoption with a note that counts the two files adopted before it.
    EXPECT_EQ(entries[2].machine_no, "") << "raw reconstruction data is not identified";
    EXPECT_EQ(entries[3].note,
              "2 Dateien \xC3\xBC"
              "bernommen");
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("Archivjournal angelegt: 2 vorhandene Ausdrucke übernommen."));

    // The next start finds the journal and adopts nothing again.
    restart();
    // On the second start the journal already holds the closing entry, so it still has four
    // entries.
    load();
    EXPECT_EQ(journal().size(), 4u);
}

// An adoption cut short (the program ended) goes on at the next start with
// the files the journal does not know yet.
TEST_F(JournalWindow, AnAdoptionCutShortGoesOnAtTheNextStart) {
    write_file("a.txt", "eins\n");
    write_file("b.txt", "zwei\n");
    // An empty journal file counts as an adoption that was begun but never closed, so this start
    // adopts a.txt and b.txt and then closes it.
    write_file(std::string(kJournalName), "");  // a journal begun, nothing adopted
    load();
    EXPECT_EQ(events(), (std::vector<std::string>{"angelegt ",
                                                  "\xC3\xBC"
                                                  "bernommen a.txt",
                                                  "\xC3\xBC"
                                                  "bernommen b.txt",
                                                  "\xC3\x9C"
                                                  "bernahme abgeschlossen "}));
    // A file added after the closing entry is not adopted on later starts and stays unknown to the
    // journal.
    write_file("c.txt", "drei\n");  // put there by hand after the adoption
    restart();
    load();
    EXPECT_EQ(journal().size(), 4u) << "adopted once; c.txt is the check's to report";
}

TEST_F(JournalWindow, APrintoutReadTwiceIsStoredAndSaidToBeACopy) {
    Form1& f = load();
    receive(kPrintout);
    EXPECT_EQ(f.statuszeile()->text(), QString::fromUtf8("Gespeichert als 20061205_143005.txt"));
    receive(kPrintout);
    // The second reception is stored under its own name with the same stored form, rather than
    // being rejected as a duplicate.
    EXPECT_EQ(read_file("20061205_143005_01.txt"), stored_printout(kPrintout, true));
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("Gespeichert als 20061205_143005_01.txt \u2013 schon im Archiv "
                                "als 20061205_143005.txt"));
    const auto entries = journal();
    ASSERT_GE(entries.size(), 2u);
    // The last entry records the copy: copy_of names the earlier file and source names the port.
    // Its file_sha is the fingerprint of the stored bytes with empty text.
    const JournalEntry& copy = entries.back();
    EXPECT_EQ(copy.file, "20061205_143005_01.txt");
    EXPECT_EQ(copy.copy_of, "20061205_143005.txt");
    EXPECT_EQ(copy.source, "Adapter COM 1");
    EXPECT_EQ(copy.file_sha,
              f.record().fingerprint(*read_file("20061205_143005_01.txt"), "").file_sha);
}

TEST_F(JournalWindow, RenameAndLoeschenAreRecordedAndTheArchiveStaysWhole) {
    write_file("20061205_143005.txt", stored_printout(vdai_printout(), true));
    write_file("zweiter.txt", stored_printout(kPrintout, true));
    Form1& f = load();
    // With Check12 on, the rename builds the name from the printout time and the machine number,
    // which gives 20061205_1430_0815.txt.
    f.names()->Check12->setCheckState(Qt::Checked);
    f.archive()->select_file_entry("20061205_143005.txt");
    f.archive()->renamebutton_Click();
    ASSERT_EQ(txt_files(), (std::vector<std::string>{"20061205_1430_0815.txt", "zweiter.txt"}));
    f.archive()->select_file_entry("zweiter.txt");
    f.archive()->loeschbutton_Click();
    const auto e = events();
    ASSERT_GE(e.size(), 2u);
    // The rename and the deletion are the last two entries, in the order they were done.
    EXPECT_EQ(e[e.size() - 2], "umbenannt 20061205_143005.txt > 20061205_1430_0815.txt");
    EXPECT_EQ(e.back(), "gel\xC3\xB6scht zweiter.txt");
    // As the status line says: where the desktop has no trash, it is gone for good.
    const bool trashed = f.statuszeile()->text().contains("Papierkorb verschoben");
    EXPECT_EQ(journal().back().note, trashed ? "in den Papierkorb" : "endg\xC3\xBCltig");

    // After a rename and a deletion that both went through the window, the check finds the folder
    // and the journal in agreement.
    f.archive()->archivpruefbutton->click();
    ASSERT_EQ(dialogs.reports.size(), 1);
    EXPECT_TRUE(dialogs.reports[0].contains("ERGEBNIS: In Ordnung"))
        << dialogs.reports[0].toStdString();
    EXPECT_EQ(f.statuszeile()->text(), QString::fromUtf8("Archiv geprüft: in Ordnung."));
}

TEST_F(JournalWindow, ArchivPruefenNamesWhatChangedBehindVelkosBack) {
    write_file("a.txt", stored_printout(kPrintout, true));
    write_file("b.txt", stored_printout(vdai_printout(), true));
    Form1& f = load();
    // Three changes made outside the window, one for each kind of discrepancy: changed content, a
    // missing file and an unknown file.
    write_file("a.txt", stored_printout(kPrintout + "x", true));
    fs::remove(folder() / "b.txt");
    write_file("neu.txt", "von Hand\n");
    f.archive()->archivpruefbutton->click();
    ASSERT_EQ(dialogs.reports.size(), 1);
    const QString report = dialogs.reports[0];
    EXPECT_TRUE(report.contains(QString::fromUtf8("ERGEBNIS: 3 Abweichungen gefunden.")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8(
        "Dateien, deren Inhalt nicht mehr dem Journal entspricht (1):\n  a.txt (Eintrag Nr. 2)")));
    EXPECT_TRUE(report.contains(QString::fromUtf8("ohne „Löschen“ fehlen (1):\n  b.txt")));
    EXPECT_TRUE(report.contains(
        QString::fromUtf8("Dateien im Ordner, die das Journal nicht kennt (1):\n  neu.txt")));
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("Archiv geprüft: Abweichungen gefunden, siehe Bericht."));
    // After the check finishes, the button shows its usual label again.
    EXPECT_EQ(f.archive()->archivpruefbutton->text(), QString::fromUtf8("Archiv prüfen"));
}

// A journal that cannot be written is said at once and tried again; ending
// then asks, with "Abbrechen" as the default, before its entries are given up.
TEST_F(JournalWindow, EndingWhileTheJournalCannotBeWrittenAsksFirst) {
    Form1& f = load();
    // Writing to the journal's lock file now fails with this error, which makes every journal
    // write fail.
    files.fail("Eingabe-/Ausgabefehler", folder() / kJournalLockName);
    receive(kPrintout);
    // The printout file is written even though its journal entry cannot be.
    EXPECT_TRUE(fs::exists(folder() / "20061205_143005.txt")) << "the printout is stored";
    EXPECT_TRUE(f.statuszeile()->text().startsWith(QString::fromUtf8(
        "Das Archivjournal kann nicht geschrieben werden (Eingabe-/Ausgabefehler)")))
        << f.statuszeile()->text().toStdString();
    // Refusing the loss dialog stands for choosing "Abbrechen", so the program must not quit.
    dialogs.answer_ok = false;
    f.endebutton_Click();
    EXPECT_EQ(quits, 0);
    ASSERT_EQ(dialogs.losses.size(), 1);
    EXPECT_TRUE(dialogs.losses[0].contains(QString::fromUtf8("1 Einträge fehlen darin")))
        << dialogs.losses[0].toStdString();

    files.heal();  // the next retry writes it, and the end goes through without a question
    // Ten seconds on the clock give the retry its chance; once the files are healed, the pending
    // entry is written and the status line says so.
    clock.advance_by(10'000);
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("Das Archivjournal ist wieder auf dem neuesten Stand."));
    // With no entries pending, ending quits without a new loss dialog, and the entry kept back
    // earlier is now the last one in the journal.
    f.endebutton_Click();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(dialogs.losses.size(), 1);
    EXPECT_EQ(events().back(), "gespeichert 20061205_143005.txt");
}

}  // namespace
}  // namespace velko::test
