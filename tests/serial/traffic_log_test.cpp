// The traffic log: its lines for an exchange through the port, the cap and
// its one rotation, and the files it must leave alone.
#include "serial/traffic_log.h"
#include "support/real_part.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/sim_clock.h"
#include "serial/comm_port.h"
#include "serial/traffic_file.h"
#include "support/fake_serial_port.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

// Fixed epoch-millisecond base that log_on adds to the simulated clock, so every logged time is
// predictable.
constexpr std::int64_t kSomeMoment = 1797145317123;  // 2026-12-13 07:01:57.123 UTC

// A line holds the time with milliseconds, an arrow for the direction, the byte count, the bytes
// in uppercase hex, and the bytes as text with each non-printable byte shown as a dot.
TEST(TrafficLine, ShowsTimeDirectionCountHexAndPrintableText) {
    struct Case {
        std::int64_t at;
        TrafficDirection dir;
        std::string bytes;
        const char* line;
    } cases[] = {
        {kSomeMoment, TrafficDirection::sent, "\x1BS13572468lES     \n",
         "2026-12-13 07:01:57.123 -> 19 | 1B 53 31 33 35 37 32 34 36 38 6C 45 53 20 20 20 20 20 "
         "0A | .S13572468lES     ."},
        {kSomeMoment + 877, TrafficDirection::received, std::string("\xE4\x00\xFF~", 4),
         "2026-12-13 07:01:58.000 <- 4 | E4 00 FF 7E | ...~"},
        {5, TrafficDirection::received, "a", "1970-01-01 00:00:00.005 <- 1 | 61 | a"},
    };
    // Adding 877 ms to .123 carries into the next second, .000; the zero byte is kept because that
    // string is built with an explicit length of 4.
    for (const auto& c : cases) EXPECT_EQ(traffic_line(c.at, c.dir, c.bytes), c.line);
}

// Reads raw bytes, so non-text content compares exactly.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits on newlines; a final newline adds no empty entry, because getline stops at the end of the
// text.
std::vector<std::string> lines_of(const fs::path& p) {
    std::vector<std::string> out;
    std::istringstream in(read(p));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class TrafficFileTest : public ::testing::Test {
  protected:
    // mkdtemp makes a fresh folder, so each test starts without a log file at the path.
    TrafficFileTest() {
        char tmpl[] = "/tmp/velko-traffic-XXXXXX";
        dir = ::mkdtemp(tmpl);
        path = dir / "verkehr.log";
    }
    ~TrafficFileTest() override { fs::remove_all(dir); }

    // A log on `sink`, its failures counted, started.
    std::unique_ptr<TrafficLog> log_on(LogSink& sink) {
        auto log =
            std::make_unique<TrafficLog>(sink, [this] { return kSomeMoment + clock.now_ms(); });
        log->on_failure = [this](const std::string& m) { failures.push_back(m); };
        // start runs before the log is returned, so a foreign or unwritable file already shows in
        // active and failures right after log_on.
        log->start();
        return log;
    }

    SimClock clock;
    fs::path dir, path;
    std::vector<std::string> failures;
};

// What the program writes and what the peer answers pass one choke point.
TEST_F(TrafficFileTest, AnExchangeThroughThePortIsLoggedBothWaysInOrder) {
    FakeSerialPort port(clock);
    FakePortLocator locator;
    locator.map[1] = "/dev/fake1";
    port.add_device("/dev/fake1");
    CommPort comm(port, locator);
    TrafficFile file(path);
    auto log = log_on(file);
    comm.set_traffic_log(log.get());
    ASSERT_EQ(comm.open(), OpenResult::ok);

    // Simulated time is still 0 here, so this line shows .123; after the 50 ms advance the
    // received byte and the later writes show .173.
    ASSERT_TRUE(comm.write("\xE4").ok());
    port.send_at(40, "\xE4");
    clock.advance_by(50);
    EXPECT_EQ(comm.read_all(), "\xE4");
    // An empty read adds no line, so the file holds seven lines: the header, four traffic lines
    // and two error lines.
    EXPECT_EQ(comm.read_all(), "");  // nothing came: no line
    ASSERT_TRUE(comm.write("i\r").ok());
    // The adapter breaks off: the log shows what went out, then why the rest did not.
    port.fail_writes("Eingabe-/Ausgabefehler", 1);
    const PortWrite r = comm.write("S00\r");
    EXPECT_EQ(r.written, 1u);
    EXPECT_EQ(r.error, "Eingabe-/Ausgabefehler");
    // Without a count, writes fail from the first byte: 0 of 1, and the port's record ends with
    // the S.
    port.fail_writes("Eingabe-/Ausgabefehler");
    EXPECT_EQ(comm.write("x").written, 0u);

    const auto lines = lines_of(path);
    ASSERT_EQ(lines.size(), 7u) << read(path);
    EXPECT_EQ(lines[0], traffic_log_header());
    EXPECT_EQ(lines[1], "2026-12-13 07:01:57.123 -> 1 | E4 | .");
    EXPECT_EQ(lines[2], "2026-12-13 07:01:57.173 <- 1 | E4 | .");
    EXPECT_EQ(lines[3], "2026-12-13 07:01:57.173 -> 2 | 69 0D | i.");
    EXPECT_EQ(lines[4], "2026-12-13 07:01:57.173 -> 1 | 53 | S");
    EXPECT_EQ(lines[5],
              "2026-12-13 07:01:57.173 -> FEHLER: 1 von 4 Bytes gesendet: Eingabe-/Ausgabefehler");
    EXPECT_EQ(lines[6],
              "2026-12-13 07:01:57.173 -> FEHLER: 0 von 1 Bytes gesendet: Eingabe-/Ausgabefehler");
    EXPECT_EQ(port.written(), "\xE4i\rS");
    // Port errors become lines in the log and are not reported through on_failure.
    EXPECT_TRUE(failures.empty());
}

TEST_F(TrafficFileTest, AnOwnLogIsAppendedToAndAnEmptyFileTakenOver) {
    {
        TrafficFile file(path);
        // A second TrafficFile on the same path appends rather than starting over, giving three
        // lines: one header, then A and B.
        log_on(file)->record(TrafficDirection::sent, "A");
    }
    {
        TrafficFile file(path);
        log_on(file)->record(TrafficDirection::received, "B");
    }
    const auto lines = lines_of(path);
    ASSERT_EQ(lines.size(), 3u) << read(path);
    EXPECT_NE(lines[1].find("-> 1 | 41 | A"), std::string::npos);
    EXPECT_NE(lines[2].find("<- 1 | 42 | B"), std::string::npos);

    const fs::path empty = dir / "leer.log";
    // An existing empty file is accepted as a log, so it gets the header and then C.
    std::ofstream(empty).close();
    TrafficFile file(empty);
    log_on(file)->record(TrafficDirection::sent, "C");
    EXPECT_EQ(lines_of(empty).size(), 2u);
    EXPECT_TRUE(failures.empty());
}

// The file stays below the cap; the lines before the last rotation are in
// FILE.1, each file starts with the log's first line, no line is cut.
TEST_F(TrafficFileTest, RotatesOnceAtTheCap) {
    // Each chunk line is about sixty bytes, so twelve records pass the 400-byte cap; the older
    // file keeps the lines from before the last rotation, and earlier ones are dropped.
    const std::uintmax_t cap = 400;
    TrafficFile file(path, cap);
    auto log = log_on(file);
    std::vector<std::string> written;
    for (int i = 0; i < 12; ++i) {
        const std::string chunk = "chunk " + std::to_string(i);
        log->record(TrafficDirection::received, chunk);
        written.push_back(traffic_line(kSomeMoment, TrafficDirection::received, chunk));
    }
    fs::path older = path;
    older += ".1";
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(path), cap);
    EXPECT_LE(fs::file_size(older), cap);
    auto now = lines_of(path), before = lines_of(older);
    EXPECT_EQ(now.at(0), traffic_log_header());
    EXPECT_EQ(before.at(0), traffic_log_header());
    // The newest lines, in order, across both files.
    std::vector<std::string> kept(before.begin() + 1, before.end());
    kept.insert(kept.end(), now.begin() + 1, now.end());
    // At least four kept lines keep the next check from passing with nearly empty files.
    ASSERT_GE(kept.size(), 4u);
    // The kept lines must equal the tail of what was written, so no line is lost or reordered
    // across the rotation.
    EXPECT_EQ(
        std::vector<std::string>(written.end() - static_cast<long>(kept.size()), written.end()),
        kept);
    EXPECT_TRUE(failures.empty());
}

TEST_F(TrafficFileTest, NeverTouchesAFileThatIsNoTrafficLog) {
    const std::string foreign = "Wichtige Notizen\n";
    // Content that is not a traffic log is left unchanged byte for byte; the log goes inactive and
    // reports one failure naming the path.
    std::ofstream(path, std::ios::binary) << foreign;
    TrafficFile file(path);
    auto log = log_on(file);
    log->record(TrafficDirection::sent, "A");
    EXPECT_EQ(read(path), foreign);
    EXPECT_FALSE(log->active());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(path.string()), std::string::npos);

    // Nor a foreign FILE.1 that a rotation would replace.
    failures.clear();
    const fs::path mine = dir / "mein.log";
    fs::path older = mine;
    older += ".1";
    std::ofstream(older, std::ios::binary) << foreign;
    TrafficFile capped(mine, 200);
    auto log2 = log_on(capped);
    // Ten records of 10 bytes pass the 200-byte cap and force a rotation, which meets the foreign
    // FILE.1 and leaves it unchanged, switching the log off with one failure.
    for (int i = 0; i < 10; ++i) log2->record(TrafficDirection::sent, "0123456789");
    EXPECT_EQ(read(older), foreign);
    EXPECT_FALSE(log2->active());
    EXPECT_EQ(failures.size(), 1u);
}

// A log that cannot be written is reported once and goes off; the port goes on.
TEST_F(TrafficFileTest, AFailingLogIsReportedOnceAndSwitchedOff) {
    // Runs only where /dev/full exists, because writes to it fail and that is how the log's write
    // failure is produced.
    VELKO_NEED_PART(fs::exists("/dev/full"), "/dev/full");
    FakeSerialPort port(clock);
    FakePortLocator locator;
    locator.map[1] = "/dev/fake1";
    port.add_device("/dev/fake1");
    CommPort comm(port, locator);
    TrafficFile file("/dev/full");
    auto log = log_on(file);
    comm.set_traffic_log(log.get());
    ASSERT_EQ(comm.open(), OpenResult::ok);
    // The log failing does not reach the port: both writes and the read succeed, and the single
    // failure message names the file and says the readout goes on.
    EXPECT_TRUE(comm.write("abc").ok());
    EXPECT_TRUE(comm.write("def").ok());
    port.send_now("xyz");
    EXPECT_EQ(comm.read_all(), "xyz");
    EXPECT_EQ(port.written(), "abcdef");
    EXPECT_FALSE(log->active());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("/dev/full"), std::string::npos);
    EXPECT_NE(failures[0].find("Auslesen geht weiter"), std::string::npos);

    // A folder is no file to write either.
    failures.clear();
    // A folder path makes start fail at once, reported as a single failure.
    TrafficFile folder(dir);
    EXPECT_FALSE(log_on(folder)->active());
    EXPECT_EQ(failures.size(), 1u);
}

}  // namespace
}  // namespace velko::test
