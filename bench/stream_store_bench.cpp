// Storing the printouts of a device stream in the running window, as the user
// meets it: a card file of 2,000 printouts imported from a card reader, and
// a whole 64 MB card reconstructed. Beside each, in the same run, the floor:
// the same printouts written as plain files into a fresh folder with one
// sync at the end.
//
// Each store runs in a fresh child process with a real Qt event loop and a
// 1 ms heartbeat timer; the child reports the store's wall time, the longest
// gap between two heartbeats (how long the window did not answer), the most
// CPU the window's thread used within one gap (its own longest step, apart
// from the time a loaded machine gave to other processes), and the
// process's resident size before and its peak after (VmRSS, VmHWM).
//
// Folders go under $VELKO_BENCH_DIR, else the system's temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/form1.h"
#include "archive/printout_file.h"
#include "card_image.h"
#include "device/device_streams.h"
#include "platform/file_writer.h"
#include "platform/qt_clock.h"
#include "proc_status.h"
#include "scratch_disk.h"
#include "sim/device_store.h"
#include "sim/printout_generator.h"
#include "support/fake_platform.h"
#include "support/fake_serial_port.h"

extern char** environ;

namespace {

using namespace velko;
using namespace velko::bench;
namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr std::size_t kMB = 1024 * 1024;

// The printout files: the window writes files of its own beside them.
std::size_t printouts_in(const fs::path& p) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(p)) n += e.path().extension() == ".txt";
    return n;
}

bool read_all(const char* path, std::string& out) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}

// ---- what is stored

// The store file of a card holding `count` printouts of 1 to 4 KB, as the
// card reader gives it.
std::string card_file_of(int count) {
    sim::CardStore store;
    sim::PrintoutRecipe recipe;
    for (int i = 0; i < count; ++i) {
        ++recipe.seed;
        recipe.length = 1024 + (recipe.seed * 2654435761u) % (3 * 1024 + 1);
        recipe.crlf = recipe.seed % 2 == 0;
        store.add(sim::generate_printout(recipe).text);
    }
    return store.card_file();
}

enum class Job { card_file, whole_card };

struct Case {
    Job job;
    fs::path input;                  // the card file, or the "s002" stream
    std::vector<std::size_t> sizes;  // of the stored files, for the floor
    std::size_t stream_bytes = 0;
};

Case& case_of(Job job) {
    static std::unique_ptr<Case> cases[2];
    auto& c = cases[static_cast<int>(job)];
    if (c)
        return *c;
    c = std::make_unique<Case>();
    c->job = job;
    std::string bytes;
    std::string stream;
    StreamKind kind = StreamKind::download;
    if (job == Job::card_file) {
        bytes = card_file_of(2000);
        stream = read_card_file(bytes).data;
        c->input = root() / "TOLVARI1.TLV";
    } else {
        bytes = bench::card_image(64 * kMB);
        stream = bytes;
        kind = StreamKind::reconstruction;
        c->input = root() / "card-64MB.bin";
    }
    c->stream_bytes = bytes.size();
    if (!write_plain(c->input, bytes)) {
        std::perror("bench_stream_store: input");
        std::exit(2);
    }
    split_device_stream(stream, kind, [&](std::string_view p) {
        c->sizes.push_back(stored_printout(p, true).size());
    });
    return *c;
}

// ---- the child: the window storing one stream

// CPU time of the calling thread: a gap in which the window's thread itself
// worked, told apart from one in which other processes had the CPU.
double thread_cpu_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct ChildResult {
    double seconds = 0, longest_gap = 0, longest_busy = 0;
    std::size_t files = 0;
    long rss_before_kb = 0, hwm_after_kb = 0;
};

int store_child(const char* job_text, const char* input, const char* folder) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "bench_stream_store";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QDir::setCurrent(folder);

    QtClock clock;
    test::FakeSerialPort port{clock};
    test::FakePortLocator ports;
    test::FakePrinters printers;
    test::FakeDialogs dialogs;
    DiskFileWriter files;
    Platform platform{clock,   port,  ports, printers,
                      dialogs, files, [] {}, [] { return std::string("20240315_101500"); }};
    auto form = std::make_unique<Form1>(platform);
    form->Form_Load();
    // The same store without the archive journal: what the journal costs.
    if (std::strcmp(job_text, "card-no-journal") == 0)
        form->store().set_record(nullptr);

    std::string bytes;
    if (!read_all(input, bytes))
        return 2;
    const bool card = std::strncmp(job_text, "card", 4) == 0;

    // The stream counts as stored when the window lists it: its names are
    // in the file list, which is read off the window's thread after the sync.
    bool synced = false;
    int listed_at_least = 0;
    auto listed = form->store().events.batch_stored;
    form->store().events.batch_stored = [&](std::vector<std::string> names) {
        listed_at_least = static_cast<int>(names.size());
        if (listed)
            listed(std::move(names));
        synced = true;
    };
    auto done = [&] {
        return synced && form->archive()->File1->count() >= listed_at_least &&
               !form->tolvaris()->transfers.storing();
    };
    double longest_gap = 0, longest_busy = 0;
    auto t0 = Steady::now();
    auto last_beat = t0;
    double last_cpu = thread_cpu_seconds();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const auto now = Steady::now();
        const double cpu = thread_cpu_seconds();
        const double gap = std::chrono::duration<double>(now - last_beat).count();
        const double busy = cpu - last_cpu;
        if ((gap > 0.05 || busy > 0.02) && std::getenv("VELKO_BENCH_GAPS"))
            std::fprintf(stderr,
                         "gap of %.0f ms (%.0f ms of it the window's own work) ending at %.3f s\n",
                         gap * 1000, busy * 1000, std::chrono::duration<double>(now - t0).count());
        longest_gap = std::max(longest_gap, gap);
        longest_busy = std::max(longest_busy, busy);
        last_beat = now;
        last_cpu = cpu;
    });

    const long rss_before = bench::status_kb("VmRSS");
    t0 = Steady::now();
    QTimer::singleShot(0, [&] {
        heartbeat.start();
        last_beat = Steady::now();
        last_cpu = thread_cpu_seconds();
        if (card) {
            // As the card reader's button does: the file's bytes go once read.
            form->tolvaris()->transfers.import_card(read_card_file(bytes));
            std::string().swap(bytes);
        } else
            form->tolvaris()->transfers.route(TransferCommand::reconstruction, std::move(bytes));
    });
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = seconds_since(t0);
    heartbeat.stop();
    const long hwm_after = bench::status_kb("VmHWM");
    std::printf("%.6f %.6f %.6f %zu %ld %ld\n", seconds, longest_gap, longest_busy,
                printouts_in(folder), rss_before, hwm_after);
    std::fflush(stdout);
    form.reset();
    return 0;
}

bool run_child(const Case& c, const fs::path& folder, ChildResult& r,
               bool without_journal = false) {
    int out[2];
    if (::pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string in = c.input.string(), f = folder.string();
    const char* job =
        c.job == Job::card_file ? (without_journal ? "card-no-journal" : "card") : "whole";
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--store-child"),
                    const_cast<char*>(job),          const_cast<char*>(in.c_str()),
                    const_cast<char*>(f.c_str()),    nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return false;
    }
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    return std::sscanf(text.c_str(), "%lf %lf %lf %zu %ld %ld", &r.seconds, &r.longest_gap,
                       &r.longest_busy, &r.files, &r.rss_before_kb, &r.hwm_after_kb) == 6;
}

// The same number of files of the same sizes, written plainly, then one
// sync of the file system and the folder.
double floor_seconds(const Case& c) {
    const fs::path folder = fresh_folder("floor");
    const std::string filler(64 * 1024, 'x');
    const auto t0 = Steady::now();
    char name[32];
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
        std::snprintf(name, sizeof name, "%06zu.txt", i);
        std::string bytes;
        while (bytes.size() < c.sizes[i]) bytes += filler.substr(0, c.sizes[i] - bytes.size());
        write_plain(folder / name, bytes);
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::syncfs(dir);
    ::fsync(dir);
    ::close(dir);
    const double s = seconds_since(t0);
    drop_folder(folder);
    return s;
}

void BM_Store(benchmark::State& state, Job job) {
    const Case& c = case_of(job);
    ChildResult r;
    double floor = 0;
    for (auto _ : state) {
        floor = floor_seconds(c);
        const fs::path folder = fresh_folder("store");
        if (!run_child(c, folder, r)) {
            state.SkipWithError("the child process failed");
            break;
        }
        if (r.files != c.sizes.size()) {
            state.SkipWithError("not every printout was stored");
            break;
        }
        state.SetIterationTime(r.seconds);
        drop_folder(folder);
    }
    state.counters["printouts"] = static_cast<double>(c.sizes.size());
    state.counters["store_s"] = r.seconds;
    state.counters["floor_s"] = floor;
    state.counters["x_floor"] = floor > 0 ? r.seconds / floor : 0;
    state.counters["longest_gap_ms"] = r.longest_gap * 1000;
    // The longest of those gaps' own work: what the window's thread did in one go.
    state.counters["longest_busy_ms"] = r.longest_busy * 1000;
    const double stream = static_cast<double>(c.stream_bytes);
    state.counters["peak_extra_x"] = (r.hwm_after_kb - r.rss_before_kb) * 1024.0 / stream;
    state.counters["peak_total_x"] = r.hwm_after_kb * 1024.0 / stream;
}

// The card file stored with the archive journal (each printout
// fingerprinted twice, one append at the end) and without it, alternately,
// seven times each; the medians and their ratio.
void BM_JournalCost(benchmark::State& state) {
    const Case& c = case_of(Job::card_file);
    std::vector<double> with, without;
    for (auto _ : state) {
        for (int round = 0; round < 7; ++round) {
            for (bool journal : {true, false}) {
                const fs::path folder = fresh_folder("store");
                ChildResult r;
                if (!run_child(c, folder, r, !journal) || r.files != c.sizes.size()) {
                    state.SkipWithError("the child process failed");
                    return;
                }
                (journal ? with : without).push_back(r.seconds);
                drop_folder(folder);
            }
        }
        state.SetIterationTime(with.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["with_journal_s"] = median(with);
    state.counters["without_journal_s"] = median(without);
    state.counters["x_without"] = median(with) / median(without);
}

BENCHMARK_CAPTURE(BM_Store, card_file_2000, Job::card_file)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_JournalCost)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Store, whole_card_64MB, Job::whole_card)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--store-child") == 0)
        return store_child(argv[2], argv[3], argv[4]);
    make_root("store");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(root(), ec);
    return 0;
}
