#include "archive/printout_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>

#include "archive/printout_file.h"
#include "platform/cp1252.h"
#include "platform/sim_clock.h"
#include "support/failing_file_writer.h"
#include "support/scratch_folder.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;
using Naming = PrintoutStore::Naming;
using Names = std::vector<std::string>;

const std::string kText = "Kasse gesamt   1234,50\nSpiele 4711\n";

// Simulated time that also shows the timers made on it.
class RecordingClock : public SimClock {
  public:
    std::unique_ptr<Timer> make_timer(int interval_ms, std::function<void()> on_tick) override {
        auto t = SimClock::make_timer(interval_ms, std::move(on_tick));
        timers.push_back({interval_ms, t.get()});
        return t;
    }
    // The store's one retry timer.
    const Timer* retry_timer() const {
        const Timer* found = nullptr;
        for (const auto& [interval, t] : timers)
            if (interval == PrintoutStore::retry_interval_ms) {
                EXPECT_EQ(found, nullptr) << "two retry timers";
                found = t;
            }
        EXPECT_NE(found, nullptr);
        return found;
    }
    std::vector<std::pair<int, const Timer*>> timers;
};

// A store on a real folder, behind a writer the test can make fail; every
// event is written down as a line.
class Store : public ScratchFolder {
  protected:
    Store() {
        store.events.stored = [this](const std::string& n) { log.push_back("stored " + n); };
        store.events.batch_stored = [this](const Names& names) {
            std::string line = "batch";
            for (const auto& n : names) line += " " + n;
            log.push_back(line);
        };
        store.events.rescued = [this](const std::string& n) { log.push_back("rescued " + n); };
        store.events.kept = [this](const PrintoutStore::Kept& k, const std::string& error) {
            log.push_back("kept " + k.name + ": " + error);
        };
        store.events.unsaved_changed = [this](std::size_t n) {
            log.push_back("unsaved " + std::to_string(n));
        };
    }

    // Whether the retry timer runs; nothing may tick while nothing is kept,
    // and nothing else ticks between batches.
    bool retry_timer_runs() const {
        const Timer* retry = clock.retry_timer();
        for (const auto& [interval, t] : clock.timers) {
            if (t != retry) {
                EXPECT_FALSE(t->is_active()) << "a " << interval << " ms timer runs";
            }
        }
        return retry && retry->is_active();
    }

    RecordingClock clock;
    DiskFileWriter disk;
    FailingFileWriter files{disk};
    PrintoutStore store{clock, files, dir};
    Names log;
};

std::string stored(std::string_view text) {
    return stored_printout(text, true);
}

// The stem's own name and all its hundred counter names.
Names hundred(const std::string& stem) {
    Names names{stem + ".txt"};
    for (int i = 1; i <= 100; ++i) {
        char counter[16];
        std::snprintf(counter, sizeof counter, "_%02d", i % 100);
        names.push_back(stem + counter + ".txt");
    }
    return names;
}

Names operator+(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Store, WritesThePrintoutScrambledOrPlain) {
    store.store_scrambled = true;
    EXPECT_EQ(store.store("s.txt", "abc"), "s.txt");
    EXPECT_EQ(read_file("s.txt"), std::string("\xFF\x60\x60\x60\r\n", 6));
    store.store_scrambled = false;
    EXPECT_EQ(store.store("p.txt", "abc"), "p.txt");
    EXPECT_EQ(read_file("p.txt"), "abc\r\n");
    EXPECT_EQ(log, (Names{"stored s.txt", "stored p.txt"}));
}

struct NameCase {
    const char* what;
    Names existing;  // as on disk, UTF-8
    std::string wanted;
    Naming naming;
    std::string expected;  // Windows-1252, as returned
};

TEST_F(Store, TakesTheFirstFreeNameAndWritesOverNothing) {
    const NameCase cases[] = {
        {"free", {}, "N.txt", Naming::printout, "N.txt"},
        {"taken", {"N.txt"}, "N.txt", Naming::printout, "N_01.txt"},
        {"three taken", {"N.txt", "N_01.txt", "N_02.txt"}, "N.txt", Naming::printout, "N_03.txt"},
        {"a gap is used", {"N.txt", "N_02.txt"}, "N.txt", Naming::printout, "N_01.txt"},
        {"all hundred taken", hundred("N"), "N.txt", Naming::printout, "N_00_01.txt"},
        {"and the first below", hundred("N") + Names{"N_00_01.txt"}, "N.txt", Naming::printout,
         "N_00_02.txt"},
        {"reconstruction", {"B.txt", "B_0001.txt"}, "B.txt", Naming::reconstruction, "B_0002.txt"},
        {"umlaut, on disk in UTF-8",
         {"GL\xC3\x9C"
          "CK.txt"},
         "GL\xDC"
         "CK.txt",
         Naming::printout,
         "GL\xDC"
         "CK_01.txt"},
        {"no way out of the folder", {}, "../N.txt", Naming::printout, "..-N.txt"},
        {"no name at all", {}, ".txt", Naming::printout, "Ausdruck.txt"},
        {"a device name of Windows", {}, "aux.txt", Naming::printout, "aux-.txt"},
        {"a device name taken in its safe form",
         {"COM1-.txt"},
         "COM1.txt",
         Naming::printout,
         "COM1-_01.txt"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        clear_folder();
        for (const auto& n : c.existing) write_file(n, "alt " + n);
        log.clear();
        EXPECT_EQ(store.store(c.wanted, kText, c.naming), c.expected);
        EXPECT_EQ(read_file(cp1252_to_utf8(c.expected)), stored(kText));
        for (const auto& n : c.existing) EXPECT_EQ(read_file(n), "alt " + n) << n;
        EXPECT_EQ(entries().size(), c.existing.size() + 1);
        EXPECT_EQ(log, Names{"stored " + c.expected});
    }
}

// Another PC writes a file of the chosen name after the store found the name
// free and before its own file is in place.
TEST_F(Store, AFileAppearingJustBeforeTheWriteIsLeftAloneAndTheNextNameTaken) {
    struct {
        const char* what;
        Names existing;
        std::string wanted;
        Naming naming;
        std::string appears;
        std::string expected;
    } const cases[] = {
        {"the wanted name", {}, "N.txt", Naming::printout, "N.txt", "N_01.txt"},
        {"a counter name", {"N.txt"}, "N.txt", Naming::printout, "N_01.txt", "N_02.txt"},
        {"a reconstruction name", {}, "B.txt", Naming::reconstruction, "B.txt", "B_0001.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_folder();
        for (const auto& n : c.existing) write_file(n, "alt");
        files.before_create = [&](const fs::path& p) {
            if (p.filename() == c.appears && !fs::exists(p))
                write_file(c.appears, "vom anderen PC");
        };
        EXPECT_EQ(store.store(c.wanted, kText, c.naming), c.expected);
        EXPECT_EQ(read_file(c.appears), "vom anderen PC");
        EXPECT_EQ(read_file(c.expected), stored(kText));
        EXPECT_EQ(entries().size(), c.existing.size() + 2);
    }
}

// A link to nowhere is not there for the name test, yet its name is taken.
TEST_F(Store, ANameTakenUnseenByTheNameTestIsPassedOver) {
    fs::create_symlink(dir / "weg.txt", dir / "N.txt");
    EXPECT_EQ(store.store("N.txt", kText), "N_01.txt");
    EXPECT_TRUE(fs::is_symlink(dir / "N.txt"));
    EXPECT_FALSE(fs::exists(dir / "weg.txt"));
    EXPECT_EQ(files.create_calls, 2);
}

// A writer that finds every name taken, as a folder full of files that the
// name test cannot see would.
class EveryNameTaken : public FileWriter {
  public:
    WriteResult replace(const fs::path&, std::string_view) override { return {false, "-"}; }
    CreateResult create_new(const fs::path&, std::string_view) override {
        ++calls;
        return {CreateResult::taken, {}};
    }
    CreateResult rename_no_replace(const fs::path&, const fs::path&) override {
        return {CreateResult::taken, {}};
    }
    AppendResult append(const fs::path&, std::string_view) override {
        return {AppendResult::failed, "-"};
    }
    CreateResult create_exclusive(const fs::path&, std::string_view) override {
        return {CreateResult::taken, {}};
    }
    int calls = 0;
};

TEST_F(Store, GivesUpOnNamesAfterAThousandTriesAndKeepsThePrintout) {
    EveryNameTaken taken;
    PrintoutStore s{clock, taken, dir};
    std::string error;
    s.events.kept = [&](const PrintoutStore::Kept&, const std::string& e) { error = e; };
    EXPECT_EQ(s.store("N.txt", kText), "");
    EXPECT_EQ(taken.calls, PrintoutStore::max_name_attempts);
    EXPECT_EQ(s.unsaved().size(), 1u);
    EXPECT_NE(error.find("1000"), std::string::npos) << error;
    EXPECT_NE(error.find("N.txt"), std::string::npos) << error;
}

TEST_F(Store, NothingTicksWhileNothingIsKept) {
    EXPECT_FALSE(retry_timer_runs());
    store.store("N.txt", kText);
    EXPECT_FALSE(retry_timer_runs());
}

TEST_F(Store, APrintoutTheFolderRefusesIsKeptAndWrittenByTheRetryTenSecondsLater) {
    files.fail("Datenträger voll");
    EXPECT_EQ(store.store("N.txt", kText), "");
    EXPECT_TRUE(entries().empty());
    ASSERT_EQ(store.unsaved().size(), 1u);
    EXPECT_EQ(store.unsaved().front().name, "N.txt");
    EXPECT_EQ(store.unsaved().front().bytes, stored(kText));
    EXPECT_EQ(log, (Names{"unsaved 1", "kept N.txt: Datenträger voll"}));
    EXPECT_TRUE(retry_timer_runs());

    files.heal();
    clock.advance_by(9999);
    EXPECT_TRUE(entries().empty());
    clock.advance_by(1);
    EXPECT_EQ(read_file("N.txt"), stored(kText));
    EXPECT_TRUE(store.unsaved().empty());
    EXPECT_EQ(log,
              (Names{"unsaved 1", "kept N.txt: Datenträger voll", "rescued N.txt", "unsaved 0"}));
    EXPECT_FALSE(retry_timer_runs());
}

TEST_F(Store, AFailureThatPersistsKeepsThePrintoutWithoutNewMessages) {
    files.fail("schreibgeschützt");
    store.store("N.txt", kText);
    for (int i = 1; i <= 3; ++i) {
        clock.advance_by(10000);
        EXPECT_EQ(files.create_calls, 1 + i);  // tried again every ten seconds
    }
    EXPECT_EQ(store.unsaved().size(), 1u);
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(log, (Names{"unsaved 1", "kept N.txt: schreibgeschützt"}));
    EXPECT_TRUE(retry_timer_runs());
}

TEST_F(Store, TheRetryWritesOldestFirstAndTakesTheNextNameIfOneWasTakenMeanwhile) {
    files.fail("voll");
    store.store("A.txt", "a");
    store.store("B.txt", "b");
    write_file("A.txt", "alt");
    files.heal();
    log.clear();
    clock.advance_by(10000);
    EXPECT_EQ(log, (Names{"rescued A_01.txt", "rescued B.txt", "unsaved 0"}));
    EXPECT_EQ(read_file("A.txt"), "alt");
    EXPECT_EQ(read_file("A_01.txt"), stored("a"));
    EXPECT_EQ(read_file("B.txt"), stored("b"));
}

TEST_F(Store, AKeptPrintoutThatStillFailsDoesNotHoldBackTheOthers) {
    files.fail("voll");
    store.store("A.txt", "a");
    store.store("B.txt", "b");
    files.fail("Name verweigert", dir / "A");
    log.clear();
    clock.advance_by(10000);
    EXPECT_EQ(log, (Names{"rescued B.txt", "unsaved 1"}));
    ASSERT_EQ(store.unsaved().size(), 1u);
    EXPECT_EQ(store.unsaved().front().name, "A.txt");
    EXPECT_TRUE(retry_timer_runs());
}

TEST_F(Store, ABatchReportsItsNamesOnceAtTheEnd) {
    store.begin_batch();
    store.begin_batch();  // nested: only the outer end counts
    for (int i = 0; i < 3; ++i) store.store("N.txt", kText + std::to_string(i));
    store.end_batch();
    EXPECT_TRUE(log.empty());
    store.end_batch();
    EXPECT_EQ(log, (Names{"batch N.txt N_01.txt N_02.txt"}));
    EXPECT_EQ(read_file("N_02.txt"), stored(kText + "2"));
    store.store("M.txt", kText);
    EXPECT_EQ(log.back(), "stored M.txt");
}

// A failed sync leaves the batch's files where they are and keeps their
// printouts; the retry puts each on the disk in its place, follows a file the
// user renamed, gives up one the user deleted, and writes anew only where the
// file is gone or changed behind VELKO's back.
TEST_F(Store, AFailedSyncLeavesTheFilesAndTheRetryMakesEachDurableInItsPlace) {
    const Names texts = {kText + "0", kText + "1", kText + "2", kText + "3", kText + "4"};
    files.fail_durable("Eingabe-/Ausgabefehler");
    store.begin_batch([&](std::size_t i) { return texts[i]; });
    for (const std::string& t : texts) store.store("N.txt", t);
    store.end_batch();
    const Names written = {"N.txt", "N_01.txt", "N_02.txt", "N_03.txt", "N_04.txt"};
    EXPECT_EQ(log.back(), "batch N.txt N_01.txt N_02.txt N_03.txt N_04.txt");
    ASSERT_EQ(store.unsaved().size(), 5u);
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(read_file(written[i]), stored(texts[i])) << "left in place";
        EXPECT_EQ(store.unsaved()[i].in_folder, written[i]);
    }

    // What the user did meanwhile, and what happened behind VELKO's back.
    fs::rename(dir / "N_01.txt", dir / "Halle 3.txt");
    store.file_renamed("N_01.txt", "Halle 3.txt");
    fs::remove(dir / "N_02.txt");
    store.file_removed("N_02.txt");
    EXPECT_EQ(store.unsaved().size(), 4u);
    fs::remove(dir / "N_03.txt");
    write_file("N_04.txt", "anders\n");

    files.heal();
    const int replaced = files.replace_calls;
    log.clear();
    clock.advance_by(PrintoutStore::retry_interval_ms);
    EXPECT_TRUE(store.unsaved().empty());
    EXPECT_EQ(files.replace_calls - replaced, 2) << "N.txt and Halle 3.txt in their places";
    EXPECT_EQ(read_file("N.txt"), stored(texts[0]));
    EXPECT_EQ(read_file("Halle 3.txt"), stored(texts[1]));
    // Gone behind VELKO's back or changed: written anew under the first free
    // names of the stem; deleted by the user: not written again.
    EXPECT_EQ(read_file("N_01.txt"), stored(texts[3]));
    EXPECT_EQ(read_file("N_02.txt"), stored(texts[4]));
    EXPECT_FALSE(fs::exists(dir / "N_03.txt"));
    EXPECT_EQ(read_file("N_04.txt"), "anders\n") << "a changed file is never written over";
    EXPECT_EQ(log, (Names{"rescued N.txt", "rescued Halle 3.txt", "rescued N_01.txt",
                          "rescued N_02.txt", "unsaved 0"}));
}

// A card's printouts all want the same name: in a batch the search goes on
// after the last name given, and the names are those a search from the start
// gives.
TEST_F(Store, ABatchOfReconstructionsGetsTheNamesInTurnAndKeepsToTheFolder) {
    write_file("B_0002.txt", "alt");
    files.before_create = [&](const fs::path& p) {
        if (p.filename() == "B_0004.txt" && !fs::exists(p))
            write_file("B_0004.txt", "vom anderen PC");
    };
    store.begin_batch();
    for (int i = 0; i < 4; ++i)
        store.store("B.txt", kText + std::to_string(i), Naming::reconstruction);
    store.end_batch();
    EXPECT_EQ(log, (Names{"batch B.txt B_0001.txt B_0003.txt B_0005.txt"}));
    EXPECT_EQ(read_file("B_0002.txt"), "alt");
    EXPECT_EQ(read_file("B_0004.txt"), "vom anderen PC");
    EXPECT_EQ(read_file("B_0005.txt"), stored(kText + "3"));

    // After the batch the search starts from the front again: a gap is used.
    fs::remove(dir / "B_0001.txt");
    log.clear();
    EXPECT_EQ(store.store("B.txt", kText, Naming::reconstruction), "B_0001.txt");
}

TEST_F(Store, ABatchGoesOnBelowTheLastCounterNameWhenAllAreTaken) {
    // Written plainly, unsynced: ten thousand synced files would take seconds.
    std::ofstream(dir / "B.txt", std::ios::binary).put('\n');
    for (int i = 1; i <= 10000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "B_%04d.txt", i % 10000);
        std::ofstream(dir / name, std::ios::binary).put('\n');
    }
    store.begin_batch();
    EXPECT_EQ(store.store("B.txt", "a", Naming::reconstruction), "B_0000_0001.txt");
    EXPECT_EQ(store.store("B.txt", "b", Naming::reconstruction), "B_0000_0002.txt");
    store.end_batch();
    EXPECT_EQ(read_file("B_0000.txt"), "\n");
    EXPECT_EQ(read_file("B_0000_0002.txt"), stored("b"));
    EXPECT_EQ(entries().size(), 10003u);
}

TEST_F(Store, ABatchWithoutPrintoutsStillEnds) {
    store.begin_batch();
    store.end_batch();
    store.end_batch();  // one too many: nothing
    EXPECT_EQ(log, Names{"batch"});
}

TEST_F(Store, APrintoutKeptDuringABatchIsReportedAtOnceAndNotListed) {
    store.begin_batch();
    store.store("A.txt", "a");
    files.fail("voll");
    store.store("B.txt", "b");
    files.heal();
    store.store("C.txt", "c");
    EXPECT_EQ(log, (Names{"unsaved 1", "kept B.txt: voll"}));
    store.end_batch();
    EXPECT_EQ(log.back(), "batch A.txt C.txt");
}

TEST_F(Store, AKeptPrintoutSavedElsewhereIsNoLongerKept) {
    files.fail("voll", dir / "N");
    store.store("N.txt", kText);
    write_file("anderswo.txt", "alt");  // the save dialog has confirmed replacing it
    log.clear();
    const WriteResult r = store.save_elsewhere(store.unsaved().front().id, dir / "anderswo.txt");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(read_file("anderswo.txt"), stored(kText));
    EXPECT_TRUE(store.unsaved().empty());
    EXPECT_EQ(log, Names{"unsaved 0"});
    EXPECT_FALSE(retry_timer_runs());
}

TEST_F(Store, APrintoutThatCannotBeSavedElsewhereStaysKept) {
    files.fail("voll", dir / "N");
    store.store("N.txt", kText);
    const std::uint64_t id = store.unsaved().front().id;
    const WriteResult r = store.save_elsewhere(id, dir / "fehlt" / "x.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, std::strerror(ENOENT));
    EXPECT_FALSE(store.save_elsewhere(id + 1, dir / "x.txt").ok);  // no such printout
    EXPECT_FALSE(fs::exists(dir / "x.txt"));
    EXPECT_EQ(store.unsaved().size(), 1u);
    EXPECT_TRUE(retry_timer_runs());
}

// The window asks where to save from inside the `kept` event.
TEST_F(Store, TheKeptEventMaySaveThePrintoutElsewhereAtOnce) {
    store.events.kept = [this](const PrintoutStore::Kept& k, const std::string&) {
        EXPECT_TRUE(store.save_elsewhere(k.id, dir / "gerettet.txt").ok);
    };
    files.fail("voll", dir / "N");
    EXPECT_EQ(store.store("N.txt", kText), "");
    EXPECT_EQ(read_file("gerettet.txt"), stored(kText));
    EXPECT_TRUE(store.unsaved().empty());
    EXPECT_FALSE(retry_timer_runs());
}

class Questions : public RescueQuestions {
  public:
    std::deque<std::string> paths;  // answers in turn; "" cancels
    bool lose_answer = false;
    Names asked;
    std::vector<std::size_t> lose_asked;
    Names errors;

    std::string where_to_save(const std::string& name) override {
        asked.push_back(name);
        if (paths.empty())
            return {};
        std::string p = paths.front();
        paths.pop_front();
        return p;
    }
    bool lose(std::size_t count) override {
        lose_asked.push_back(count);
        return lose_answer;
    }
    void could_not_save(const std::string&, const std::string& error) override {
        errors.push_back(error);
    }
};

TEST_F(Store, BeforeTheEndEveryKeptPrintoutIsSavedOrGivenUpByTheUser) {
    struct {
        const char* what;
        Names kept;         // printouts the archive refused
        bool archive_back;  // the archive takes files again before the end
        Names answers;      // file names in "anderswo" ("fehlt/..": no such folder); "" cancels
        bool lose_answer;
        bool may_end;
        std::size_t left;  // still kept afterwards
        std::vector<std::size_t> lose_asked;
        Names saved;         // in "anderswo"
        std::size_t errors;  // reported failures to save
    } const cases[] = {
        {"nothing kept", {}, false, {}, false, true, 0, {}, {}, 0},
        {"the retry writes them", {"A.txt", "B.txt"}, true, {}, false, true, 0, {}, {}, 0},
        {"saved elsewhere",
         {"A.txt", "B.txt"},
         false,
         {"a.txt", "b.txt"},
         false,
         true,
         0,
         {},
         {"a.txt", "b.txt"},
         0},
        {"cancelled, then lost", {"A.txt", "B.txt"}, false, {""}, true, true, 0, {2}, {}, 0},
        {"cancelled, then kept", {"A.txt", "B.txt"}, false, {""}, false, false, 2, {2}, {}, 0},
        {"one saved, then kept",
         {"A.txt", "B.txt"},
         false,
         {"a.txt", ""},
         false,
         false,
         1,
         {1},
         {"a.txt"},
         0},
        {"saving fails, then kept", {"A.txt"}, false, {"fehlt/a.txt"}, false, false, 1, {1}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_folder();
        const fs::path archive = dir / "archiv", elsewhere = dir / "anderswo";
        fs::create_directories(archive);
        fs::create_directories(elsewhere);
        RecordingClock time;
        FailingFileWriter writer{disk};
        PrintoutStore s{time, writer, archive};
        writer.fail("schreibgeschützt", archive);
        for (const auto& n : c.kept) s.store(n, n);
        if (c.archive_back)
            writer.heal();
        Questions ask;
        for (const auto& a : c.answers)
            ask.paths.push_back(a.empty() ? a : (elsewhere / a).string());
        ask.lose_answer = c.lose_answer;

        EXPECT_EQ(s.resolve_before_end(ask), c.may_end);
        EXPECT_EQ(s.unsaved().size(), c.left);
        EXPECT_EQ(ask.lose_asked, c.lose_asked);
        EXPECT_EQ(ask.errors.size(), c.errors);
        Names saved;
        for (const auto& e : fs::directory_iterator(elsewhere))
            saved.push_back(e.path().filename().string());
        std::sort(saved.begin(), saved.end());
        EXPECT_EQ(saved, c.saved);
        for (std::size_t i = 0; i < c.saved.size(); ++i)
            EXPECT_EQ(read_whole_file(elsewhere / c.saved[i]), stored(c.kept[i]));
        EXPECT_EQ(time.retry_timer()->is_active(), c.left > 0);
    }
}

// A dialog runs the event loop, so the retry may write the printout while
// the user is still asked where to save it.
TEST_F(Store, APrintoutTheRetryWritesWhileTheUserIsAskedIsNotAskedAbout) {
    files.fail("voll");
    store.store("N.txt", kText);
    struct : Questions {
        std::function<void()> meanwhile;
        std::string where_to_save(const std::string& name) override {
            meanwhile();
            return Questions::where_to_save(name);
        }
    } ask;
    ask.meanwhile = [this] {
        files.heal();
        clock.advance_by(10000);
    };
    ask.paths.push_back((dir / "gerettet.txt").string());
    EXPECT_TRUE(store.resolve_before_end(ask));
    EXPECT_TRUE(ask.lose_asked.empty());
    EXPECT_EQ(read_file("N.txt"), stored(kText));
    EXPECT_TRUE(store.unsaved().empty());
}

// As root: a real read-only folder and a real full disk.
TEST_F(Store, ARefusingDiskKeepsThePrintoutUntilItTakesItAgain) {
    const std::string big(200 * 1024, 'x');
    struct {
        const char* what;
        const std::string& text;
        std::function<bool()> refuse, take_again;
        int err;
    } const cases[] = {
        {"read-only", kText, [this] { return set_read_only(true); },
         [this] { return set_read_only(false); }, EROFS},
        {"full", big, [this] { return resize("64k"); }, [this] { return resize("64m"); }, ENOSPC},
    };
    VELKO_NEED_PART(mount_tmpfs("64m"), "a tmpfs mount over the test folder (needs root)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_folder();
        log.clear();
        ASSERT_TRUE(c.refuse());
        EXPECT_EQ(store.store("N.txt", c.text), "");
        EXPECT_EQ(log.back(), std::string("kept N.txt: ") + std::strerror(c.err));
        clock.advance_by(10000);
        EXPECT_TRUE(entries().empty());  // no half file, no temporary file
        ASSERT_TRUE(c.take_again());
        clock.advance_by(10000);
        EXPECT_EQ(entries(), Names{"N.txt"});
        EXPECT_EQ(read_file("N.txt"), stored(c.text));
        EXPECT_TRUE(store.unsaved().empty());
    }
}

}  // namespace
}  // namespace velko::test
