// The archive journal: its bytes, its chain, the lock that lets several
// writers take turns, and what the check finds when a file or an entry was
// changed behind VELKO's back.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_check.h"
#include "archive/archive_record.h"
#include "archive/journal_format.h"
#include "archive/journal_writer.h"
#include "archive/printout_file.h"
#include "archive/printout_store.h"
#include "platform/sim_clock.h"
#include "platform/system_fingerprints.h"
#include "support/failing_file_writer.h"
#include "support/journal_entries.h"
#include "support/scratch_folder.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

// Both are 64 hex characters, the length of a SHA-256 hex digest, so entries carry fingerprints of
// a real size.
const std::string kA(64, 'a');
const std::string kB = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The journal of the entries below, written from the format's description
// by a script of its own (SHA-256 from Python's hashlib), not by VELKO.
const std::string kGolden =
    "\xEF\xBB\xBF"
    "Nr.;Zeit;Rechner;Vorgang;Datei;Neuer Name;Bytes;SHA-256 Datei;SHA-256 Text;Quelle;"
    "Ger\xC3\xA4te-Nr.;Halle-Nr.;Ger\xC3\xA4tename;Ausdruck-Nr.;Ausdruckzeit;Kopie von;Hinweis;"
    "SHA-256 Vorg\xC3\xA4nger\r\n"
    "1;2026-11-30T09:15:00+01:00;PC-BUERO;angelegt;;;;;;;;;;;;;VELKO 28.02.05;"
    "1cc56576dd5e80467c1840e410cb9b2329b6cb65ade07ddf178ad887faf3603e\r\n"
    "2;2026-11-30T09:15:00+01:00;PC-BUERO;gespeichert;20261130_091500.txt;;42;"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;"
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef;Adapter COM 1;4711;12;"
    "\"Merkur; \"\"Disc\"\"\";0815;30.11.26 09:14;;;"
    "43d9a5da8ce6106594047665b5d6d3623cd02560f0eea83f80d47a95de2c1448\r\n"
    "3;2026-11-30T09:16:00+01:00;PC-BUERO;gespeichert;20261130_091500_01.txt;;42;"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;"
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef;Tolvaris-Download;4711;12;"
    "'=HYPERLINK(1);0815;30.11.26 09:14;20261130_091500.txt;;"
    "5073a04ef8b74a3147f94458a95d254e054cd34b8425e1153bcc9cd7d61f735d\r\n"
    "4;2026-11-30T09:17:00+01:00;PC-BUERO;umbenannt;20261130_091500.txt;Ger\xC3\xA4t 4711.txt;42;"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;"
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef;;;;;;;;;"
    "3175f7a642757da33c1b22b44e2c1fbfcdd6aab01ec77abd08d56651827006cf\r\n"
    "5;2026-11-30T09:18:00+01:00;PC-BUERO;gel\xC3\xB6scht;Ger\xC3\xA4t 4711.txt;;42;"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;"
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef;;;;;;;;in den Papierkorb;"
    "c2beff1f704da0a4239c72bcca7fa3eefad128e39d1db19e13d4fa0f7ce852c4\r\n";

// The four entries behind kGolden's lines after the opening entry. Number, host and chain hash are
// left empty here, since the writer adds them.
std::vector<JournalEntry> golden_entries() {
    // Every entry shares size 42, file fingerprint kA and text fingerprint kB, so the golden lines
    // differ only in what each event sets.
    auto make = [](const char* time, JournalEvent event) {
        JournalEntry e;
        e.time = time;
        e.event = event;
        e.size = "42";
        e.file_sha = kA;
        e.text_sha = kB;
        return e;
    };
    JournalEntry stored = make("2026-11-30T09:15:00+01:00", JournalEvent::stored);
    stored.file = "20261130_091500.txt";
    stored.source = "Adapter COM 1";
    stored.machine_no = "4711";
    stored.hall_no = "12";
    // A ';' and quotes in a value force CSV quoting: kGolden wraps the value in quotes and doubles
    // the inner ones.
    stored.machine_name = "Merkur; \"Disc\"";
    stored.printout_no = "0815";
    stored.printout_time = "30.11.26 09:14";
    // The copy starts from the stored entry, so it repeats its numbers, and only time, file,
    // source, name and copy_of differ.
    JournalEntry copy = stored;
    copy.time = "2026-11-30T09:16:00+01:00";
    copy.file = "20261130_091500_01.txt";
    copy.source = "Tolvaris-Download";
    // kGolden shows the value written with an apostrophe in front.
    copy.machine_name = "=HYPERLINK(1)";  // a spreadsheet must not take it for a formula
    copy.copy_of = "20261130_091500.txt";
    JournalEntry renamed = make("2026-11-30T09:17:00+01:00", JournalEvent::renamed);
    renamed.file = "20261130_091500.txt";
    renamed.new_name = "Ger\xC3\xA4t 4711.txt";
    JournalEntry removed = make("2026-11-30T09:18:00+01:00", JournalEvent::removed);
    removed.file = "Ger\xC3\xA4t 4711.txt";
    removed.note = "in den Papierkorb";
    return {stored, copy, renamed, removed};
}

class Journal : public ScratchFolder {
  protected:
    // The writer's parts: clock, file writer, fingerprints, the host and process number it writes
    // as, a liveness test that calls every process alive except dead_pid, and the note of the
    // journal's opening entry.
    JournalWriter::Parts parts(const std::string& host = "PC-BUERO", std::uint64_t pid = 4711) {
        return {clock,
                files,
                fingerprints,
                {host, pid},
                [this](std::uint64_t p) { return p != dead_pid; },
                "VELKO 28.02.05"};
    }
    // set_folder is called before any entry is added, so the writer knows where the journal and
    // its lock live.
    std::unique_ptr<JournalWriter> writer(const std::string& host = "PC-BUERO",
                                          std::uint64_t pid = 4711) {
        auto w = std::make_unique<JournalWriter>(parts(host, pid));
        w->set_folder(dir);
        return w;
    }
    // Empty when the journal file does not exist, so tests can compare bytes without a separate
    // check.
    std::string journal() const { return read_file(std::string(kJournalName)).value_or(""); }
    std::vector<JournalEntry> written_entries() const { return journal_entries_in(dir); }
    // ArchiveCheck works a step at a time, and step() returns false once done, so the loop runs it
    // to the end before the findings are read.
    CheckFindings check() const {
        ArchiveCheck c(fingerprints, dir);
        while (c.step()) {
        }
        return c.findings();
    }

    SimClock clock;
    DiskFileWriter disk;
    // Wraps the disk writer so tests can make writes fail, refuse reopening or fail to sync, and
    // heal them again.
    FailingFileWriter files{disk};
    SystemFingerprints fingerprints;
    // The only process number the liveness test in parts() reports as gone.
    std::uint64_t dead_pid = 999'999;
};

// The writer adds its own opening entry, then the four given ones, so kGolden has five numbered
// lines after the column line.
TEST_F(Journal, IsWrittenByteForByteAsDocumented) {
    auto w = writer();
    for (JournalEntry& e : golden_entries()) w->add(std::move(e));
    w->flush();
    EXPECT_TRUE(w->idle());
    EXPECT_EQ(journal(), kGolden);
    EXPECT_FALSE(fs::exists(dir / kJournalLockName)) << "the lock is gone after the write";
}

// Each entry must format to one line without CR or LF and parse back to an entry that formats to
// the same line. The extra entry carries a leading blank, a ';', apostrophes, a value already
// starting with an apostrophe, and a negative number. An entry number of 0 is set to 3 so every
// line has a number.
TEST_F(Journal, EveryEntryReadsBackAsItWasWritten) {
    std::vector<JournalEntry> entries = golden_entries();
    JournalEntry odd;
    odd.number = 17;
    odd.event = JournalEvent::on_card;
    odd.file = "E:";
    odd.note = " ein Leerzeichen vorn;und 'Zitat'";
    odd.machine_name = "'schon markiert";
    odd.hall_no = "-5";
    odd.previous_sha = kA;
    entries.push_back(odd);
    for (JournalEntry e : entries) {
        e.number = e.number ? e.number : 3;
        e.host = "PC";
        e.previous_sha = kB;
        const std::string line = format_entry(e);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        const auto back = parse_entry(line);
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(format_entry(*back), line);
        EXPECT_EQ(back->machine_name, e.machine_name);
        EXPECT_EQ(back->note, e.note);
        EXPECT_EQ(back->hall_no, e.hall_no);
        EXPECT_EQ(back->new_name, e.new_name);
    }
}

// journal_text keeps valid UTF-8, multi-byte sequences included. It turns CR, LF, tab and each
// invalid sequence, such as a Windows-1252 byte or a cut-off lead byte, into one U+FFFD.
TEST_F(Journal, TextsStayValidUtf8OnOneLine) {
    struct Case {
        std::string in, out;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    for (const Case& c :
         {Case{"Ger\xC3\xA4t.txt", "Ger\xC3\xA4t.txt"}, Case{"a\nb", "a" + fffd + "b"},
          Case{"a\rb\tc", "a" + fffd + "b" + fffd + "c"},
          Case{"Ger\xE4t", "Ger" + fffd + "t"},  // Windows-1252, not UTF-8
          Case{"\xC3", fffd}, Case{"\xE2\x82\xAC", "\xE2\x82\xAC"}}) {
        EXPECT_EQ(journal_text(c.in), c.out) << c.in;
    }
}

// Refused lines: empty, too few fields, the last character cut, entry number 0, one field too
// many, an unknown event name and an unclosed quote.
TEST_F(Journal, LinesThatAreNoEntryAreRefused) {
    const std::string good = format_entry(golden_entries()[0]);
    for (const std::string& bad :
         {std::string(), std::string("x;y"), good.substr(0, good.size() - 1),
          "0" + good.substr(good.find(';')), "7;" + good.substr(good.find(';') + 1) + ";mehr",
          good.substr(0, good.find("gespeichert")) + "erfunden" +
              good.substr(good.find("gespeichert") + 11),
          std::string("1;\"offen;angelegt")}) {
        EXPECT_FALSE(parse_entry(bad)) << bad;
    }
}

// A crash while a line was written leaves it without its end: the next
// write ends it, numbers on after the last entry and chains to the half
// line as it stands; the check names the line, and the chain holds.
TEST_F(Journal, AHalfLineFromACrashIsEndedAndReportedNotFatal) {
    auto w = writer();
    w->add(golden_entries()[0]);
    w->flush();
    // Appends the start of a line with no line end, as a write cut off by a crash would leave.
    ASSERT_TRUE(files.append(dir / kJournalName, "3;2026-11-30T09:1").outcome ==
                AppendResult::appended);
    // Before the next write the check sees the open last line, but the chain is not broken yet.
    CheckFindings before = check();
    EXPECT_TRUE(before.last_line_open);
    EXPECT_TRUE(before.chain_breaks.empty());

    w->add(golden_entries()[1]);
    w->flush();
    const auto entries = written_entries();
    // The opening entry, the first entry and the new one, which takes number 3 because the half
    // line is no entry.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.back().number, 3u);
    const CheckFindings after = check();
    EXPECT_FALSE(after.last_line_open);
    EXPECT_EQ(after.damaged_lines, std::vector<std::size_t>{4});
    EXPECT_TRUE(after.chain_breaks.empty());
    EXPECT_FALSE(after.all_well());
}

// A share that cannot reopen a file for writing gets the journal written
// anew in the old one's place, with the same bytes an append would give.
TEST_F(Journal, WhereAppendingIsRefusedTheJournalIsWrittenAnew) {
    auto w = writer();
    const auto entries = golden_entries();
    w->add(entries[0]);
    w->add(entries[1]);
    w->flush();
    // From here the file writer refuses to reopen the journal, so the last two entries cannot be
    // appended.
    files.refuse_reopen = true;
    w->add(entries[2]);
    w->add(entries[3]);
    w->flush();
    EXPECT_TRUE(w->idle());
    // The journal written anew is byte for byte what appending all four would have given.
    EXPECT_EQ(journal(), kGolden);
    EXPECT_GE(files.replace_calls, 1);
}

TEST_F(Journal, AFolderThatRefusesKeepsTheEntriesAndTriesAgainEveryTenSeconds) {
    auto w = writer();
    std::vector<std::string> failures;
    int recovered = 0;
    w->events.failed = [&](const std::string& e) { failures.push_back(e); };
    w->events.recovered = [&] { ++recovered; };
    // Every write now fails with this reason.
    files.fail(
        "Auf dem Ger\xC3\xA4t ist kein Speicherplatz mehr verf\xC3\xBC"
        "gbar");
    for (JournalEntry& e : golden_entries()) w->add(std::move(e));
    w->flush();
    // All four entries stay queued while the folder refuses.
    EXPECT_EQ(w->waiting(), 4u);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Speicherplatz"), std::string::npos);
    clock.advance_by(JournalWriter::failure_retry_ms);
    // A retry that fails for the same reason does not report again.
    EXPECT_EQ(failures.size(), 1u) << "the same reason is said once";
    EXPECT_FALSE(fs::exists(dir / kJournalName));

    files.heal();
    // After heal() the next retry writes everything queued, reports the recovery once, and leaves
    // the bytes equal to kGolden.
    clock.advance_by(JournalWriter::failure_retry_ms);
    EXPECT_TRUE(w->idle());
    EXPECT_EQ(recovered, 1);
    EXPECT_EQ(journal(), kGolden);
}

// Another writer's lock is waited for; one left by a process of this PC that
// is gone is taken over at once, one of another PC once it has stood
// unchanged for the stale time.
TEST_F(Journal, AnotherWritersLockIsWaitedForAndAnAbandonedOneTakenOver) {
    struct Case {
        const char* name;
        std::string lock;
        std::int64_t wait_ms;  // until the entries are written
    };
    // The lock's lines as this test writes them: a fixed first line, the host, the process number
    // and one more line.
    const std::string other_pc = "VELKO-Journalsperre\nLAPTOP\n12\nt\n";
    const std::string gone_here =
        "VELKO-Journalsperre\nPC-BUERO\n" + std::to_string(dead_pid) + "\nt\n";
    for (const Case& c :
         {Case{"another PC", other_pc, JournalLock::stale_after_ms},
          Case{"a crashed process here", gone_here, 0},
          Case{"a broken lock file", std::string("\0\0", 2), JournalLock::stale_after_ms}}) {
        SCOPED_TRACE(c.name);
        clear_folder();
        write_file(std::string(kJournalLockName), c.lock);
        auto w = writer();
        w->add(golden_entries()[0]);
        w->flush();
        if (c.wait_ms > 0) {
            // 100 ms before the stale time the entry still waits and the foreign lock is
            // untouched. The next 200 ms pass the stale time, or for the crashed process simply
            // let the retry run.
            clock.advance_by(c.wait_ms - 100);
            EXPECT_EQ(w->waiting(), 1u) << "still the other's";
            EXPECT_EQ(read_file(std::string(kJournalLockName)), c.lock);
        }
        clock.advance_by(200);
        EXPECT_TRUE(w->idle());
        // The opening entry and the added one are written, and the lock the writer took over is
        // gone, with no other file left behind.
        EXPECT_EQ(written_entries().size(), 2u);
        EXPECT_FALSE(fs::exists(dir / kJournalLockName));
        EXPECT_EQ(entries(), std::vector<std::string>{std::string(kJournalName)})
            << "nothing left beside the journal";
    }
}

// A lock that changes hands is no abandoned lock, however long others write.
TEST_F(Journal, ALockThatChangesIsNeverTakenOver) {
    auto w = writer();
    w->add(golden_entries()[0]);
    // The lock's content changes every tenth of the stale time, 40 times over four stale times, so
    // it never stands unchanged long enough to be taken over.
    for (int i = 0; i < 40; ++i) {
        write_file(std::string(kJournalLockName),
                   "VELKO-Journalsperre\nLAPTOP\n12\n" + std::to_string(i) + "\n");
        // The flush comes after the first lock is written, so the writer meets it at once.
        if (i == 0)
            w->flush();
        clock.advance_by(JournalLock::stale_after_ms / 10);
    }
    EXPECT_EQ(w->waiting(), 1u);
    fs::remove(dir / kJournalLockName);
    // Once the lock is gone, the next busy retry writes the waiting entry.
    clock.advance_by(JournalWriter::busy_retry_ms);
    EXPECT_TRUE(w->idle());
}

// Two writers of one folder, in turn: each numbers after the other and
// keeps the chain whole.
TEST_F(Journal, TwoWritersNumberOnAndChainEachOthersEntries) {
    auto office = writer("PC-BUERO", 1);
    auto laptop = writer("LAPTOP", 2);
    const auto entries = golden_entries();
    for (int round = 0; round < 3; ++round) {
        office->add(entries[static_cast<std::size_t>(round)]);
        office->flush();
        laptop->add(entries[static_cast<std::size_t>(round)]);
        laptop->flush();
    }
    const auto all = written_entries();
    // 7 = 1 + 3 × 2, so only one opening entry is written, by the first writer, and the second
    // writer joins the existing journal.
    ASSERT_EQ(all.size(), 7u);
    // Numbers run 1 to 7 with no gap or repeat, although the two writers take turns.
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].number, i + 1);
    EXPECT_EQ(all[1].host, "PC-BUERO");
    EXPECT_EQ(all[2].host, "LAPTOP");
    EXPECT_TRUE(check().chain_breaks.empty());
}

// ---- the check, against an archive VELKO made

class Check : public Journal {
  protected:
    // The record is loaded before storing, so each store lands in the journal. text[8] is the
    // digit after "AUTOMAT ", which makes the names A1 to A3.
    Check() {
        record.set_folder(dir);
        store.set_folder(dir);
        store.set_record(&record);
        record.load(nullptr);
        for (const char* text :
             {"AUTOMAT 1\nKASSE 10,00\n", "AUTOMAT 2\nKASSE 20,00\n", "AUTOMAT 3\nKASSE 30,00\n"})
            names.push_back(store.store(std::string("A") + text[8] + ".txt", text));
    }
    // The journal's lines as they stand, to edit.
    std::vector<std::string> lines() const {
        // The journal's lines without their ends, column line first, so lines()[k] is journal line
        // k+1.
        std::vector<std::string> out;
        const std::string bytes = journal();
        for (const JournalLine& l : journal_lines(bytes)) out.emplace_back(l.text);
        return out;
    }
    // Writes the lines back with the byte order mark and CR LF ends, so only the edited line
    // differs from what the writer made.
    void rewrite(const std::vector<std::string>& ls) {
        std::string bytes(kJournalBom);
        for (const auto& l : ls) bytes += l + "\r\n";
        write_file(std::string(kJournalName), bytes);
    }

    // Every process counts as alive and the time is fixed, so the record's entries do not depend
    // on when the test runs.
    ArchiveRecord record{{clock,
                          files,
                          fingerprints,
                          {"PC-BUERO", 4711},
                          [](std::uint64_t) { return true; },
                          "VELKO"},
                         [] { return std::string("2026-12-13T10:00:00+01:00"); }};
    PrintoutStore store{clock, files, dir};
    std::vector<std::string> names;
};

TEST_F(Check, FindsWhatWasChangedBehindVelkosBack) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void(const CheckFindings&)> expect;
    };
    // Journal lines are: 0 the column line, 1 the opening entry, and 2, 3 and 4 the entries for
    // A1, A2 and A3, numbered 2 to 4.
    const std::vector<Case> cases = {
        {"nothing", [] {}, [](const CheckFindings& f) { EXPECT_TRUE(f.all_well()); }},
        {"a file changed by one byte",
         [this] {
             std::string bytes = *read_file("A1.txt");
             // Flips the lowest bit of the sixth byte, a one-byte change the file fingerprint must
             // catch.
             bytes[5] = static_cast<char>(bytes[5] ^ 1);
             write_file("A1.txt", bytes);
         },
         [](const CheckFindings& f) {
             ASSERT_EQ(f.changed.size(), 1u);
             EXPECT_EQ(f.changed[0].name, "A1.txt");
             // A1's stored entry is entry 2, the first after the opening entry.
             EXPECT_EQ(f.changed[0].entry, 2u);
             EXPECT_TRUE(f.missing.empty() && f.unknown.empty() && f.chain_breaks.empty());
         }},
        {"a file deleted outside VELKO", [this] { fs::remove(dir / "A2.txt"); },
         [](const CheckFindings& f) {
             ASSERT_EQ(f.missing.size(), 1u);
             EXPECT_EQ(f.missing[0].name, "A2.txt");
             EXPECT_TRUE(f.changed.empty() && f.unknown.empty());
         }},
        {"a file deleted with Löschen",
         [this] {
             fs::remove(dir / "A2.txt");
             // Telling the record of the deletion keeps the archive well, whereas the same
             // deletion done quietly is reported missing.
             record.removed("A2.txt", Removal::trashed);
         },
         [](const CheckFindings& f) { EXPECT_TRUE(f.all_well()); }},
        {"a file renamed with VELKO",
         [this] {
             fs::rename(dir / "A2.txt", dir / "B2.txt");
             record.renamed("A2.txt", "B2.txt");
         },
         [](const CheckFindings& f) { EXPECT_TRUE(f.all_well()); }},
        {"a file renamed outside VELKO", [this] { fs::rename(dir / "A2.txt", dir / "B2.txt"); },
         [](const CheckFindings& f) {
             // A rename done outside is found as a move from the old entry's name to the new one,
             // not as a missing and an unknown file.
             ASSERT_EQ(f.moved.size(), 1u);
             EXPECT_EQ(f.moved[0].was.name, "A2.txt");
             EXPECT_EQ(f.moved[0].now, "B2.txt");
             EXPECT_TRUE(f.missing.empty() && f.unknown.empty());
         }},
        {"a file the journal does not know", [this] { write_file("fremd.TXT", "irgendwas"); },
         [](const CheckFindings& f) {
             // The check counts the file although its ending is uppercase.
             EXPECT_EQ(f.unknown, std::vector<std::string>{"fremd.TXT"});
         }},
        {"an entry edited",
         [this] {
             auto ls = lines();
             const auto at = ls[3].find("A2.txt");
             ls[3].replace(at, 6, "A9.txt");
             rewrite(ls);
         },
         [](const CheckFindings& f) {
             ASSERT_EQ(f.chain_breaks.size(), 1u);
             EXPECT_EQ(f.chain_breaks[0].entry, 4u);
             EXPECT_EQ(f.chain_breaks[0].line, 5u);
         }},
        {"an entry removed",
         [this] {
             auto ls = lines();
             // Without A2's entry, the A3 entry's chain breaks, and A2.txt is no longer known to
             // the journal.
             ls.erase(ls.begin() + 3);
             rewrite(ls);
         },
         [](const CheckFindings& f) {
             ASSERT_EQ(f.chain_breaks.size(), 1u);
             EXPECT_EQ(f.chain_breaks[0].entry, 4u);
             EXPECT_EQ(f.unknown, std::vector<std::string>{"A2.txt"});
         }},
        {"an entry made garbage",
         [this] {
             auto ls = lines();
             ls[2] = "kaputt";
             rewrite(ls);
         },
         [](const CheckFindings& f) {
             EXPECT_EQ(f.damaged_lines, std::vector<std::size_t>{3});
             ASSERT_EQ(f.chain_breaks.size(), 1u);
             EXPECT_EQ(f.chain_breaks[0].entry, 3u);
         }},
        {"the column line changed",
         [this] {
             auto ls = lines();
             // Changing the column line also breaks the chain once.
             ls[0] += ";";
             rewrite(ls);
         },
         [](const CheckFindings& f) {
             EXPECT_FALSE(f.header_ok);
             EXPECT_EQ(f.chain_breaks.size(), 1u);
         }},
        {"no journal", [this] { fs::remove(dir / kJournalName); },
         [](const CheckFindings& f) {
             EXPECT_FALSE(f.journal_found);
             EXPECT_FALSE(f.all_well());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_folder();
        names.clear();
        // The folder was cleared, so loading again starts a new journal, and every case checks the
        // same three-file archive.
        record.load(nullptr);  // the same archive each time, made anew
        for (const char* text :
             {"AUTOMAT 1\nKASSE 10,00\n", "AUTOMAT 2\nKASSE 20,00\n", "AUTOMAT 3\nKASSE 30,00\n"})
            names.push_back(store.store(std::string("A") + text[8] + ".txt", text));
        ASSERT_EQ(names, (std::vector<std::string>{"A1.txt", "A2.txt", "A3.txt"}));
        c.change();
        const CheckFindings f = check();
        EXPECT_TRUE(f.journal_found || std::string(c.name) == "no journal");
        c.expect(f);
        const std::string report = check_report(f, "/ordner", "13.12.2026 10:00:00");
        // The report's all-well sentence must appear exactly when all_well() holds.
        EXPECT_EQ(report.find("ERGEBNIS: In Ordnung") != std::string::npos, f.all_well()) << report;
    }
}

// ---- the record beside the store

TEST_F(Check, APrintoutStoredAgainIsMarkedAsACopyOfTheOneTheArchiveHolds) {
    // The same text stored again keeps its own file name, and last_copy_of names the held file
    // with that text.
    const std::string again = store.store("N.txt", "AUTOMAT 2\nKASSE 20,00\n");
    EXPECT_EQ(again, "N.txt");
    EXPECT_EQ(store.last_copy_of(), "A2.txt");
    const auto entries = written_entries();
    EXPECT_EQ(entries.back().copy_of, "A2.txt");
    // entries[2] is A2's stored entry, since entries[0] is the opening entry.
    EXPECT_EQ(entries.back().text_sha, entries[2].text_sha);
    EXPECT_NE(entries.back().file_sha, std::string());
    // Gone from the folder, it no longer counts as held.
    fs::remove(dir / "A2.txt");
    fs::remove(dir / "N.txt");
    // With both files gone from the folder, the text is no longer held, so the new store is no
    // copy.
    store.store("M.txt", "AUTOMAT 2\nKASSE 20,00\n");
    EXPECT_EQ(store.last_copy_of(), "");
}

// The fingerprints are of the file's bytes and of the printout's text: the
// text's is the same whether the file is scrambled or plain.
TEST_F(Check, TheTextFingerprintDoesNotDependOnTheStoredForm) {
    // Stores the next printout unscrambled, to compare with A1's scrambled form.
    store.store_scrambled = false;
    store.store("P.txt", "AUTOMAT 1\nKASSE 10,00\n");
    const auto entries = written_entries();
    // entries[1] is A1's entry, stored in the scrambled form.
    const JournalEntry& scrambled = entries[1];
    const JournalEntry& plain = entries.back();
    EXPECT_EQ(plain.text_sha, scrambled.text_sha);
    EXPECT_NE(plain.file_sha, scrambled.file_sha);
    EXPECT_EQ(plain.text_sha, fingerprints.sha256_hex("AUTOMAT 1\nKASSE 10,00\n"));
    EXPECT_EQ(plain.file_sha, fingerprints.sha256_hex(*read_file("P.txt")));
    EXPECT_EQ(plain.size, std::to_string(read_file("P.txt")->size()));
    EXPECT_EQ(plain.copy_of, "A1.txt");
    // text_of_file gives the same text from both stored forms.
    for (bool form : {true, false})
        EXPECT_EQ(ArchiveRecord::text_of_file(stored_printout("AUTOMAT\r\n", form)), "AUTOMAT\r\n");
}

// A batch's files are recorded once they are on the disk; after a failed
// sync, once the retry has put them there, each once.
TEST_F(Check, ABatchIsRecordedOnlyOnceItIsOnTheDisk) {
    const std::vector<std::string> texts = {"KARTE 1 ...................", "KARTE 2 ..........."};
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "sync fails" : "synced");
        const std::size_t before = written_entries().size();
        // The sync after the batch fails, so nothing may be recorded until a retry succeeds.
        if (fails)
            files.fail_durable("Eingabe-/Ausgabefehler");
        store.begin_batch([&](std::size_t i) { return texts[i]; });
        store.store("K.txt", texts[0]);
        store.store("K.txt", texts[1]);
        // Inside the batch nothing is recorded yet.
        EXPECT_EQ(written_entries().size(), before);
        store.end_batch();
        // Synced at once, the two files are recorded at end_batch; with a failed sync, none are.
        EXPECT_EQ(written_entries().size(), before + (fails ? 0 : 2));
        files.heal();
        clock.advance_by(PrintoutStore::retry_interval_ms);
        // After the retry each file is recorded exactly once, in both rounds.
        EXPECT_EQ(written_entries().size(), before + 2);
        EXPECT_TRUE(store.unsaved().empty());
    }
    EXPECT_TRUE(check().all_well());
}

// A whole card's entries go into the record a step at a time, all with the
// time of the first; the batch is told once all are in, and a batch ended
// meanwhile follows it.
TEST_F(Journal, ALargeBatchIsRecordedInStepsAndToldOnceAllAreIn) {
    int minute = 0;
    // Each call of the time function gives the next minute, so a shared time shows that the batch
    // took the time only once.
    ArchiveRecord record{parts(), [&] {
                             char t[32];
                             std::snprintf(t, sizeof t, "2026-12-13T10:%02d:00+01:00",
                                           minute++ % 60);
                             return std::string(t);
                         }};
    record.set_folder(dir);
    record.load(nullptr);
    PrintoutStore store{clock, files, dir};
    store.set_record(&record);
    std::vector<std::string> told;
    store.events.batch_stored = [&](std::vector<std::string> names) {
        told.push_back(std::to_string(names.size()) + " stored");
    };
    // 2 × step + 1 texts take three steps: two full ones and one with the last entry.
    constexpr std::size_t step = PrintoutStore::records_per_step;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 2 * step + 1; ++i)
        texts.push_back("KARTE " + std::to_string(i) + " ..........");
    // The journal begins with its own entry.
    auto stored_entries = [&] {
        std::vector<JournalEntry> out;
        for (JournalEntry& e : written_entries())
            if (e.event == JournalEvent::stored)
                out.push_back(std::move(e));
        return out;
    };
    store.begin_batch([&](std::size_t i) { return texts[i]; });
    for (std::size_t i = 0; i < texts.size(); ++i)
        store.store("K" + std::to_string(i) + ".txt", texts[i]);
    store.end_batch([&] { told.push_back("done"); });
    store.begin_batch([](std::size_t) { return std::string("LETZTE ........"); });
    store.store("L.txt", "LETZTE ........");
    store.end_batch([&] { told.push_back("done L"); });

    // end_batch records the first step at once, and each 1 ms tick records another.
    EXPECT_EQ(stored_entries().size(), step);
    EXPECT_TRUE(told.empty());
    clock.advance_by(1);
    EXPECT_EQ(stored_entries().size(), 2 * step);
    EXPECT_TRUE(told.empty());
    clock.advance_by(1);
    EXPECT_EQ(stored_entries().size(), 2 * step + 1);
    // The batch is told only when its last entry is in, and its end callback follows.
    EXPECT_EQ(told, (std::vector<std::string>{std::to_string(texts.size()) + " stored", "done"}));
    clock.advance_by(1);
    // The second batch, ended while the first was still recording, is recorded and told on the
    // next tick.
    EXPECT_EQ(told.size(), 4u);
    EXPECT_EQ(told.back(), "done L");

    const std::vector<JournalEntry> entries = stored_entries();
    ASSERT_EQ(entries.size(), texts.size() + 1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(entries[i].file, "K" + std::to_string(i) + ".txt");
        EXPECT_EQ(entries[i].time, entries[0].time);
    }
    EXPECT_EQ(entries.back().file, "L.txt");
    // The second batch has its own time, later than the first batch's.
    EXPECT_NE(entries.back().time, entries[0].time);
    EXPECT_TRUE(check().all_well());
}

}  // namespace
}  // namespace velko::test
