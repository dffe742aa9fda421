// The velko program under the faults a hall technician meets, one row each:
// the adapter pulled mid-transfer and plugged in again, garbage and huge
// printouts on the line, an archive folder that is read-only, full or gone,
// a kill while a printout is written, settings files of garbage. For every
// row: the program does not crash or hang, says in German what the user must
// do, and every printout that reached it ends up stored byte for byte (or is
// kept and stored once the folder takes it again).
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>

#include "e2e/e2e_support.h"
#include "faults/program_run.h"
#include "settings/velko_ini.h"
#include "sim/adapter_machine.h"
#include "sim/device_store.h"
#include "sim/printout_generator.h"
#include "support/real_part.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

std::string random_bytes(std::size_t n, std::uint32_t seed, int lowest = 0) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(lowest, 255);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(byte(gen));
    return s;
}

std::string printout_text(std::size_t length, std::uint32_t seed) {
    sim::PrintoutRecipe r;
    r.length = length;
    r.seed = seed;
    return sim::generate_printout(r).text;
}

void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// "name (bytes)" of every file in the folder, hidden ones too.
std::string listing(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::error_code size_ec;
        const auto size = fs::file_size(e.path(), size_ec);
        names.push_back(e.path().filename().string() + " (" +
                        (size_ec ? std::string("?") : std::to_string(size)) + ")");
    }
    std::sort(names.begin(), names.end());
    // A folder of thousands says how many, with the first and the last few.
    if (names.size() > 12) {
        const std::string count = "... " + std::to_string(names.size() - 8) + " more ...";
        names.erase(names.begin() + 4, names.end() - 4);
        names.insert(names.begin() + 4, count);
    }
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "-" : out;
}

struct Row;

// The fixture: one program run, the line, and what the matrix records.
class Matrix : public ::testing::TestWithParam<Row> {
  public:
    void TearDown() override;

    // Starts the program with `line` on COM 1 and waits until it has it open.
    void start(sim::LineMachine* line = nullptr) {
        run.plug_in(line ? *line : raw);
        run.start_program();
        ASSERT_TRUE(ProgramRun::wait_until([&] { return run.connected(); }, 10'000))
            << "the program did not open COM 1";
        // Loading the settings reopens the port, and what comes meanwhile is
        // lost as into an unplugged cable: the start-up is over when the
        // program has used no CPU for a while.
        wait_quiet();
        ASSERT_TRUE(run.connected()) << "COM 1 closed after the start-up";
        before = listing(run.work());
    }

    // Until the program has used no CPU for 300 ms (at most 20 s).
    void wait_quiet() {
        double cpu = -1;
        int quiet = 0;
        ProgramRun::wait_until(
            [&] {
                const double now = run.cpu_seconds();
                quiet = now == cpu ? quiet + 1 : 0;
                cpu = now;
                return quiet >= 15;
            },
            20'000);
    }

    // Puts bytes on the line at once; they become a printout after 2 s of silence.
    void send(const std::string& bytes) {
        run.with_machine([&](sim::LineMachine&) {
            raw.queued += bytes;
            return 0;
        });
        run.wake_line();
    }

    // What is wrong with the stored printouts: a file whose content is not one
    // of `texts`, a text without a file. Empty: each stored byte for byte.
    std::string stored_exactly(const std::vector<std::string>& texts) {
        std::vector<std::string> missing = texts;
        std::string wrong;
        for (const auto& f : printout_files(run.work())) {
            const std::string text = unscrambled_text(file_bytes(f));
            auto it = std::find(missing.begin(), missing.end(), text);
            if (it == missing.end())
                wrong += " " + f.filename().string() + " holds " + std::to_string(text.size()) +
                         " unexpected bytes;";
            else
                missing.erase(it);
        }
        if (!missing.empty())
            wrong += " " + std::to_string(missing.size()) + " printout(s) not stored;";
        return wrong;
    }
    bool wait_stored(const std::vector<std::string>& texts, int timeout_ms) {
        return ProgramRun::wait_until([&] { return stored_exactly(texts).empty(); }, timeout_ms);
    }

    // A printout that comes after the fault is stored like any other: the
    // program is not stuck.
    void still_works(std::vector<std::string> texts) {
        const std::string next = printout_text(900, 77);
        send(next);
        texts.push_back(next);
        EXPECT_TRUE(wait_stored(texts, 15'000)) << stored_exactly(texts);
    }

    bool wait_for_message(const std::string& part, int timeout_ms = 10'000) {
        return ProgramRun::wait_until([&] { return run.dialogs().find(part) != std::string::npos; },
                                      timeout_ms);
    }

    // The machines outlive the run: its line thread calls them until the
    // run's end joins it.
    RawLine raw;
    std::unique_ptr<sim::AdapterMachine> adapter;
    ProgramRun run;
    std::string happened = "-";
    std::string before = "-";
};

struct Row {
    std::string name;
    // Before the start; a text: the part that is missing, and the row is skipped.
    std::function<std::string(Matrix&)> prepare;
    std::function<void(Matrix&)> run;  // the fault, what goes on the line, the repair
    std::string message;               // what the user must be told; empty: nothing
    bool survives = true;              // false: the row kills the program itself
    bool under_wine = false;           // also run against velko.exe under wine
};

void Matrix::TearDown() {
    if (IsSkipped())
        return;
    const Row& row = GetParam();
    std::string said = run.dialogs();
    std::replace(said.begin(), said.end(), '\n', ' ');
    const std::string name = (run.under_wine() ? "wine: " : "") + row.name;
    std::printf("MATRIX | %s | %s | %s | %s | %s |\n", name.c_str(), happened.c_str(),
                said.empty() ? "-" : said.c_str(), before.c_str(), listing(run.work()).c_str());
    if (HasFailure())
        std::fprintf(stderr, "program log:\n%s\n", run.program_log().c_str());
}

TEST_P(Matrix, NoCrashNoHangAMessageWhereNeededAndEveryPrintoutKept) {
    const Row& row = GetParam();
    if (run.under_wine() && !row.under_wine)
        GTEST_SKIP() << "a row of the Linux program only";
    if (row.prepare)
        if (const std::string missing = row.prepare(*this); !missing.empty())
            VELKO_NEED_PART(false, missing);
    row.run(*this);
    if (HasFatalFailure())
        return;
    if (row.survives) {
        EXPECT_TRUE(run.alive()) << "the program ended";
        EXPECT_TRUE(run.end_program()) << "the program did not end on SIGTERM";
    }
    if (row.message.empty())
        EXPECT_EQ(run.dialogs(), "");
    else
        EXPECT_NE(run.dialogs().find(row.message), std::string::npos) << run.dialogs();
}

// ---- the rows

sim::AdapterConfig slow_adapter(int speed) {
    sim::AdapterConfig c;
    c.speed = speed;
    c.plugged_in_at_start = true;
    c.paced = true;
    c.printout.length = 6000;
    c.printout.seed = 31;
    c.burst_size = 256;
    c.burst_pause_ms = 100;
    return c;
}

// The adapter is pulled while a printout comes: what arrived is stored, the
// program idles, and the adapter plugged in again at the same path does not
// upset it. `go` starts the transfer.
void unplug_mid_transfer(Matrix& m, int speed, const std::function<void(Matrix&)>& go) {
    m.adapter = std::make_unique<sim::AdapterMachine>(slow_adapter(speed));
    m.start(m.adapter.get());
    if (::testing::Test::HasFatalFailure())
        return;
    go(m);
    ASSERT_TRUE(ProgramRun::wait_until(
        [&] {
            return m.run.with_machine([&](sim::LineMachine&) { return m.adapter->sent().size(); }) >
                   1500;
        },
        10'000));
    m.run.unplug();
    const std::string text = m.adapter->last_printout().text;
    // What had arrived is stored once the 2 s of silence are over.
    std::vector<fs::path> files;
    ASSERT_TRUE(ProgramRun::wait_until(
        [&] { return !(files = printout_files(m.run.work())).empty(); }, 8000));
    ASSERT_EQ(files.size(), 1u);
    const std::string kept = unscrambled_text(file_bytes(files[0]));
    EXPECT_GE(kept.size(), 1000u);
    EXPECT_LT(kept.size(), text.size());
    EXPECT_EQ(text.substr(0, kept.size()), kept) << "the stored part is not what was sent";
    m.happened = "port closed; the " + std::to_string(kept.size()) + " bytes that arrived stored";

    // Plugged in again at the same path: the program opens it again by
    // itself, and waits idle.
    sim::AdapterMachine again(slow_adapter(speed));
    m.run.plug_in(again);
    const auto replugged = std::chrono::steady_clock::now();
    EXPECT_TRUE(ProgramRun::wait_until([&] { return m.run.connected(); }, 3000))
        << "the port was not opened again after the replug";
    const auto reopen_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - replugged)
                               .count();
    const double cpu = m.run.cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(m.run.cpu_seconds() - cpu, 0.5) << "CPU seconds in 2 s after the replug";
    m.happened += "; plugged in again, the port was open again after " + std::to_string(reopen_ms) +
                  " ms, then idle (the status line says both)";
    m.run.unplug();
}

std::string mount(Matrix& m, const std::string& options) {
    return m.run.mount_work(options) ? "" : "root to mount a tmpfs";
}

// The archive folder refuses a printout: it is kept, the user is told, and
// it is stored once the folder takes it again.
void refused_then_stored(Matrix& m, const std::function<void(Matrix&)>& fault,
                         const std::function<void(Matrix&)>& repair) {
    m.start();
    if (::testing::Test::HasFatalFailure())
        return;
    fault(m);
    const std::string text = printout_text(8000, 41);
    m.send(text);
    ASSERT_TRUE(m.wait_for_message("konnte nicht")) << "no message about the refused printout";
    EXPECT_TRUE(printout_files(m.run.work()).empty());
    repair(m);
    // Kept printouts are retried every 10 s.
    EXPECT_TRUE(m.wait_stored({text}, 15'000)) << m.stored_exactly({text});
    m.happened = "printout kept in memory, stored by the retry after the repair";
    m.still_works({text});
}

// The program starts on a settings file it cannot use, then works.
void bad_settings_file(Matrix& m, const std::string& name, std::size_t size) {
    const std::string garbage = random_bytes(size, 53);
    write_bytes(m.run.work() / name, garbage);
    const auto t0 = std::chrono::steady_clock::now();
    m.start();
    if (::testing::Test::HasFatalFailure())
        return;
    if (name == "velko.ini") {
        EXPECT_TRUE(ProgramRun::wait_until(
            [&] {
                auto lines = split_ini_lines(file_bytes(m.run.work() / "velko.ini"));
                return lines.size() == 21 && lines[11] == "Automat1";
            },
            10'000))
            << "velko.ini not replaced by the defaults";
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m.still_works({});
    char buf[128];
    std::snprintf(buf, sizeof buf, "started in %.1f s; %s", s,
                  name == "velko.ini" ? "defaults written" : "search terms read");
    m.happened = buf;
}

// "Ausdrucke vom Kartenleser auslesen" on a card file of 3,000 printouts,
// the program killed after the first 30 are stored. The card is untouched,
// and read again it gives every printout; what the killed run stored stays
// whole: the file being written at the kill is not under a printout's name
// yet.
void killed_while_storing_a_card(Matrix& m) {
    sim::CardStore card;
    for (int i = 0; i < 3000; ++i)
        card.add(printout_text(1200, 1000 + static_cast<std::uint32_t>(i)));
    const std::vector<std::string>& texts = card.printouts();  // as the device keeps them
    const fs::path card_folder = m.run.work().parent_path() / "karte";
    fs::create_directory(card_folder);
    const fs::path card_file = card_folder / "TOLVARI1.TLV";
    const std::string card_bytes = card.card_file();
    write_bytes(card_file, card_bytes);
    Settings s;
    s.tolvaris_modus = true;
    write_bytes(m.run.work() / "velko.ini", format_velko_ini(s));
    m.run.answer_open_file(card_file);
    m.run.press_at_start("tolvaris_ausdatei_button");
    m.run.plug_in(m.raw);
    m.run.start_program();
    std::size_t at_kill = 0;
    ASSERT_TRUE(ProgramRun::wait_until(
        [&] { return (at_kill = printout_files(m.run.work()).size()) >= 30; }, 60'000))
        << "the card's printouts were not stored";
    m.run.kill_program();
    at_kill = printout_files(m.run.work()).size();

    // Each file the killed run left is a whole card printout.
    int short_files = 0;
    for (const auto& f : printout_files(m.run.work())) {
        const std::string text = unscrambled_text(file_bytes(f));
        if (std::find(texts.begin(), texts.end(), text) != texts.end())
            continue;
        ++short_files;
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const std::string& t) { return t.starts_with(text); }))
            << f << " holds no card printout";
    }
    EXPECT_EQ(short_files, 0);
    EXPECT_EQ(file_bytes(card_file), card_bytes) << "the card file changed";

    // Started again and the card read again: every printout is stored (the
    // ones stored before a second time, as copies).
    m.run.start_program();
    ProgramRun::wait_until(
        [&] { return printout_files(m.run.work()).size() >= at_kill + texts.size(); }, 120'000);
    m.wait_quiet();  // the journal after the files
    std::set<std::string> stored;
    for (const auto& f : printout_files(m.run.work()))
        stored.insert(unscrambled_text(file_bytes(f)));
    const auto missing = std::count_if(texts.begin(), texts.end(),
                                       [&](const std::string& t) { return !stored.contains(t); });
    EXPECT_EQ(missing, 0) << "printouts of the card not stored after it was read again";
    m.happened = "killed with " + std::to_string(at_kill) + " of 3000 stored (" +
                 std::to_string(short_files) +
                 " short); the card read again: " + std::to_string(missing) +
                 " printouts missing, " + std::to_string(printout_files(m.run.work()).size()) +
                 " files in all";
    EXPECT_TRUE(m.run.end_program()) << "the second run did not end on SIGTERM";
}

std::vector<Row> rows() {
    std::vector<Row> r;
    r.push_back({"adapter pulled mid 9600 printout, plugged in again", nullptr,
                 [](Matrix& m) {
                     unplug_mid_transfer(m, 9600, [](Matrix& inner) {
                         inner.run.with_machine([&](sim::LineMachine& l) {
                             l.trigger_printout(ProgramRun::line_now_ms());
                             return 0;
                         });
                         inner.run.wake_line();
                     });
                 },
                 "", true, true});
    r.push_back({"adapter pulled mid 4800 acknowledged transfer, plugged in again",
                 [](Matrix& m) {
                     Settings s;
                     s.baudrate = "4800";
                     s.kartenordner = m.run.work().string();
                     write_bytes(m.run.work() / "velko.ini", format_velko_ini(s));
                     return std::string();
                 },
                 [](Matrix& m) {
                     // Nobody presses START in the offscreen program: the
                     // dialog START would send goes to the adapter directly,
                     // and the program takes the transfer that follows.
                     unplug_mid_transfer(m, 4800, [](Matrix& inner) {
                         inner.run.with_machine([&](sim::LineMachine& l) {
                             l.on_bytes_from_pc("OK\rOK\r*ZEIT*:19720514081530\rOK\rEINSAT\r",
                                                ProgramRun::line_now_ms());
                             return 0;
                         });
                         inner.run.wake_line();
                     });
                 },
                 ""});
    r.push_back({"1 MB of random bytes on the line", nullptr,
                 [](Matrix& m) {
                     m.start();
                     // Bytes 1 to 255: a chunk that begins with NUL is dropped on purpose.
                     const std::string garbage = random_bytes(1 << 20, 61, 1);
                     m.send(garbage);
                     EXPECT_TRUE(m.wait_stored({garbage}, 30'000)) << m.stored_exactly({garbage});
                     m.happened = "stored as one printout, byte for byte";
                     m.still_works({garbage});
                 },
                 ""});
    r.push_back(
        {"a printout of 10 MB", nullptr,
         [](Matrix& m) {
             m.start();
             const std::string big = printout_text(10 << 20, 62);
             const auto t0 = std::chrono::steady_clock::now();
             m.send(big);
             EXPECT_TRUE(m.wait_stored({big}, 60'000)) << m.stored_exactly({big});
             char buf[96];
             std::snprintf(
                 buf, sizeof buf, "stored byte for byte %.1f s after it was sent",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
             m.happened = buf;
             m.still_works({big});
         },
         ""});
    r.push_back({"archive folder read-only (tmpfs remounted ro)",
                 [](Matrix& m) { return mount(m, "size=16m"); },
                 [](Matrix& m) {
                     refused_then_stored(
                         m, [](Matrix& inner) { ASSERT_TRUE(inner.run.remount_work("ro")); },
                         [](Matrix& inner) { ASSERT_TRUE(inner.run.remount_work("rw")); });
                 },
                 "Der Ausdruck konnte nicht als"});
    r.push_back({"archive folder full (tmpfs of 64k)",
                 [](Matrix& m) { return mount(m, "size=64k"); },
                 [](Matrix& m) {
                     refused_then_stored(
                         m,
                         [](Matrix& inner) {
                             std::ofstream fill(inner.run.work() / "filler", std::ios::binary);
                             const std::string block(4096, 'x');
                             for (int i = 0; i < 64 && fill.write(block.data(), block.size()); ++i)
                                 fill.flush();
                         },
                         [](Matrix& inner) { fs::remove(inner.run.work() / "filler"); });
                 },
                 "Der Ausdruck konnte nicht als", true, true});
    r.push_back({"archive folder deleted while the program runs", nullptr,
                 [](Matrix& m) {
                     refused_then_stored(
                         m, [](Matrix& inner) { fs::remove_all(inner.run.work()); },
                         [](Matrix& inner) { fs::create_directory(inner.run.work()); });
                 },
                 "Der Ausdruck konnte nicht als", true, true});
    r.push_back({"velko.ini not writable at \"Beenden\" (tmpfs remounted ro)",
                 [](Matrix& m) {
                     if (std::system("command -v xdotool >/dev/null") != 0)
                         return std::string("xdotool");
                     if (!m.run.start_x_server())
                         return std::string("Xvfb");
                     return mount(m, "size=1m");
                 },
                 [](Matrix& m) {
                     m.start();
                     if (::testing::Test::HasFatalFailure())
                         return;
                     const std::string ini = file_bytes(m.run.work() / "velko.ini");
                     ASSERT_TRUE(m.run.remount_work("ro"));
                     // "Beenden" in the window's own coordinates (no window manager).
                     ASSERT_TRUE(m.run.click(518 + 75, 672 + 18)) << "xdotool found no window";
                     std::optional<int> code;
                     EXPECT_TRUE(ProgramRun::wait_until(
                         [&] { return (code = m.run.exit_code()).has_value(); }, 10'000))
                         << "the program did not end";
                     EXPECT_EQ(code, 0);
                     EXPECT_EQ(file_bytes(m.run.work() / "velko.ini"), ini);
                     m.happened = "the program ended (exit code " +
                                  (code ? std::to_string(*code) : std::string("-")) +
                                  "); velko.ini as before";
                 },
                 "Die Einstellungen konnten nicht gespeichert werden", false});
    r.push_back({"killed (SIGKILL) while it stores a printout", nullptr,
                 [](Matrix& m) {
                     m.start();
                     const std::string big = printout_text(10 << 20, 63);
                     m.send(big);
                     // Killed as soon as the store's file shows, hidden or named.
                     bool writing = false;
                     ProgramRun::wait_until(
                         [&] {
                             std::error_code ec;
                             for (const auto& e : fs::directory_iterator(m.run.work(), ec)) {
                                 const std::string n = e.path().filename().string();
                                 if (n.find(".txt") != std::string::npos) {
                                     writing = n[0] == '.';
                                     return true;
                                 }
                             }
                             return false;
                         },
                         30'000);
                     m.run.kill_program();
                     m.happened = writing ? "killed while the hidden temporary file was written"
                                          : "killed after the file was in place";
                     // No printout name holds anything but the whole printout.
                     for (const auto& f : printout_files(m.run.work()))
                         EXPECT_EQ(unscrambled_text(file_bytes(f)), big) << f;
                 },
                 "", false, true});
    r.push_back({"killed (SIGKILL) while it stores a card's printouts, the card read again",
                 nullptr, [](Matrix& m) { killed_while_storing_a_card(m); },
                 "Ausdrucke vom Kartenleser auslesen", false, true});
    r.push_back({"velko.ini of 4 KB random bytes", nullptr,
                 [](Matrix& m) { bad_settings_file(m, "velko.ini", 4096); }, ""});
    r.push_back({"velkos.ini of 4 KB random bytes", nullptr,
                 [](Matrix& m) { bad_settings_file(m, "velkos.ini", 4096); }, ""});
    r.push_back({"velko.ini of 100 MB random bytes", nullptr,
                 [](Matrix& m) { bad_settings_file(m, "velko.ini", 100 << 20); }, ""});
    r.push_back({"velkos.ini of 100 MB random bytes", nullptr,
                 [](Matrix& m) { bad_settings_file(m, "velkos.ini", 100 << 20); }, ""});
    return r;
}

INSTANTIATE_TEST_SUITE_P(Faults, Matrix, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                             return "Row" + std::to_string(row.index) +
                                    (row.param.under_wine ? "_wine" : "");
                         });

}  // namespace
}  // namespace velko::test
