// An "s002" stream (a whole memory card) split into its printouts and each
// one saved through the printout store, as a reconstruction, in one batch;
// beside it a plain copy of the same bytes to the same disk, once as one file
// and once as as many files as the store writes, of the same sizes, each
// synced with its folder as the store syncs its files. Time per MB must stay
// flat as the card grows.
//
// The split+save runs in a fresh child process per run: it loads the stream,
// then reports its wall time, the share spent inside the file writer, and the
// process's resident size before and its peak after (VmRSS, VmHWM), so the
// peak is that of this one job and nothing a run before left in the heap.
//
// Folders go under $VELKO_BENCH_DIR, else the system's temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "archive/printout_file.h"
#include "archive/printout_store.h"
#include "card_image.h"
#include "device/device_streams.h"
#include "platform/file_writer.h"
#include "platform/sim_clock.h"
#include "proc_status.h"
#include "scratch_disk.h"

extern char** environ;

namespace {

using namespace velko;
using namespace velko::bench;
namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr std::size_t kMB = 1024 * 1024;
// "D" and the time text, as a reconstruction is named.
const std::string kBaseName = "D20240315_101500.txt";

// ---- the folders

std::size_t entries_in(const fs::path& p) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(p)) ++n;
    return n;
}

// ---- the streams

const std::string& card(int mb) {
    static std::map<int, std::string> cards;
    auto it = cards.find(mb);
    if (it == cards.end())
        it = cards.emplace(mb, bench::card_image(static_cast<std::size_t>(mb) * kMB)).first;
    return it->second;
}

const fs::path& card_file(int mb) {
    static std::map<int, fs::path> files;
    auto it = files.find(mb);
    if (it == files.end()) {
        const fs::path p = root() / ("card-" + std::to_string(mb) + "MB.bin");
        if (!write_plain(p, card(mb))) {
            std::perror("bench_device_streams: card file");
            std::exit(2);
        }
        it = files.emplace(mb, p).first;
    }
    return it->second;
}

// The sizes of the files the store writes for a card, in order.
const std::vector<std::size_t>& printout_file_sizes(int mb) {
    static std::map<int, std::vector<std::size_t>> sizes;
    auto it = sizes.find(mb);
    if (it == sizes.end()) {
        std::vector<std::size_t> s;
        split_device_stream(card(mb), StreamKind::reconstruction, [&](std::string_view p) {
            s.push_back(stored_printout(p, true).size());
        });
        it = sizes.emplace(mb, std::move(s)).first;
    }
    return it->second;
}

// ---- plain writes

// A new file, synced, then its folder synced: the two syncs the store makes
// for each printout, without its temporary name and name search.
bool write_synced(int folder_fd, const fs::path& p, std::string_view bytes) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok && ::fsync(folder_fd) == 0;
}

// ---- the child: one split+save

using bench::status_kb;

// The disk writer, with the time spent inside it counted: what is left of the
// split+save is splitting, naming and scrambling.
class CountingWriter final : public FileWriter {
  public:
    WriteResult replace(const fs::path& p, std::string_view bytes) override {
        return disk_.replace(p, bytes);
    }
    CreateResult create_new(const fs::path& p, std::string_view bytes) override {
        const auto t0 = Steady::now();
        CreateResult r = disk_.create_new(p, bytes);
        seconds += seconds_since(t0);
        ++calls;
        return r;
    }
    CreateResult rename_no_replace(const fs::path& from, const fs::path& to) override {
        return disk_.rename_no_replace(from, to);
    }
    AppendResult append(const fs::path& p, std::string_view bytes) override {
        return disk_.append(p, bytes);
    }
    CreateResult create_exclusive(const fs::path& p, std::string_view bytes) override {
        return disk_.create_exclusive(p, bytes);
    }
    double seconds = 0;
    long calls = 0;

  private:
    DiskFileWriter disk_;
};

int split_child(const char* stream_path, const char* folder) {
    std::string stream;
    {
        const int fd = ::open(stream_path, O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0)
            return 2;
        stream.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < stream.size()) {
            const ssize_t n = ::read(fd, stream.data() + got, stream.size() - got);
            if (n <= 0)
                return 2;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    const long rss_before = status_kb("VmRSS");
    const long hwm_before = status_kb("VmHWM");

    const auto t0 = Steady::now();
    SimClock clock;
    CountingWriter files;
    PrintoutStore store(clock, files, folder);
    long lost = 0;
    store.begin_batch();
    const int printouts =
        split_device_stream(stream, StreamKind::reconstruction, [&](std::string_view p) {
            if (store.store(kBaseName, p, PrintoutStore::Naming::reconstruction).empty())
                ++lost;
        });
    store.end_batch();
    const double seconds = seconds_since(t0);

    const long hwm_after = status_kb("VmHWM");
    std::printf("%d %ld %zu %.6f %.6f %ld %ld %ld %ld\n", printouts, lost, entries_in(folder),
                seconds, files.seconds, files.calls, rss_before, hwm_before, hwm_after);
    return 0;
}

struct ChildResult {
    int printouts = 0;
    long lost = 0;
    std::size_t files = 0;
    double seconds = 0, disk_seconds = 0;
    long create_calls = 0, rss_before_kb = 0, hwm_before_kb = 0, hwm_after_kb = 0;
    double cpu_seconds = 0;  // the whole child, loading the stream included
};

bool run_split_child(const fs::path& stream, const fs::path& folder, ChildResult& r) {
    int out[2];
    if (::pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string s = stream.string(), f = folder.string();
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--split-child"),
                    const_cast<char*>(s.c_str()), const_cast<char*>(f.c_str()), nullptr};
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
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    r.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    return std::sscanf(text.c_str(), "%d %ld %zu %lf %lf %ld %ld %ld %ld", &r.printouts, &r.lost,
                       &r.files, &r.seconds, &r.disk_seconds, &r.create_calls, &r.rss_before_kb,
                       &r.hwm_before_kb, &r.hwm_after_kb) == 9;
}

// ---- the benchmarks

void per_mb(benchmark::State& state, double seconds, int mb) {
    state.counters["ms_per_MB"] =
        benchmark::Counter(seconds * 1000.0 / mb, benchmark::Counter::kAvgIterations);
}

void BM_SplitAndSave(benchmark::State& state) {
    const int mb = static_cast<int>(state.range(0));
    const fs::path& stream = card_file(mb);
    const double size = static_cast<double>(card(mb).size());
    double total = 0, disk = 0, cpu = 0, extra_x = 0, total_x = 0;
    ChildResult r;
    for (auto _ : state) {
        const fs::path folder = fresh_folder("store");
        if (!run_split_child(stream, folder, r)) {
            state.SkipWithError("the child process failed");
            break;
        }
        if (r.lost != 0 || r.files != static_cast<std::size_t>(r.printouts)) {
            state.SkipWithError("not every printout was saved");
            break;
        }
        state.SetIterationTime(r.seconds);
        total += r.seconds;
        disk += r.disk_seconds;
        cpu += r.cpu_seconds;
        extra_x = std::max(extra_x, (r.hwm_after_kb - r.rss_before_kb) * 1024.0 / size);
        total_x = std::max(total_x, r.hwm_after_kb * 1024.0 / size);
        drop_folder(folder);
    }
    per_mb(state, total, mb);
    state.counters["printouts"] = r.printouts;
    state.counters["writer_ms_per_MB"] =
        benchmark::Counter(disk * 1000.0 / mb, benchmark::Counter::kAvgIterations);
    state.counters["rest_ms_per_MB"] =
        benchmark::Counter((total - disk) * 1000.0 / mb, benchmark::Counter::kAvgIterations);
    state.counters["child_cpu_ms_per_MB"] =
        benchmark::Counter(cpu * 1000.0 / mb, benchmark::Counter::kAvgIterations);
    state.counters["peak_extra_x"] = extra_x;
    state.counters["peak_total_x"] = total_x;
}

// The split alone, in memory: what it costs beside the disk.
void BM_SplitOnly(benchmark::State& state) {
    const int mb = static_cast<int>(state.range(0));
    const std::string& stream = card(mb);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Steady::now();
        std::size_t bytes = 0;
        const int n = split_device_stream(stream, StreamKind::reconstruction,
                                          [&](std::string_view p) { bytes += p.size(); });
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(n);
        const double s = seconds_since(t0);
        state.SetIterationTime(s);
        total += s;
    }
    per_mb(state, total, mb);
}

// The whole stream as one new file, synced with its folder.
void BM_CopyOneFile(benchmark::State& state) {
    const int mb = static_cast<int>(state.range(0));
    const std::string& stream = card(mb);
    double total = 0;
    for (auto _ : state) {
        const fs::path folder = fresh_folder("one");
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const auto t0 = Steady::now();
        const bool ok = write_synced(dir, folder / "card.bin", stream);
        const double s = seconds_since(t0);
        ::close(dir);
        if (!ok) {
            state.SkipWithError("the copy failed");
            break;
        }
        state.SetIterationTime(s);
        total += s;
        drop_folder(folder);
    }
    per_mb(state, total, mb);
}

// As many new files as the store writes for the card, of the same sizes, the
// bytes taken from the stream, each synced with its folder.
void BM_CopyAsPrintouts(benchmark::State& state) {
    const int mb = static_cast<int>(state.range(0));
    const std::string& stream = card(mb);
    const std::vector<std::size_t>& sizes = printout_file_sizes(mb);
    double total = 0;
    for (auto _ : state) {
        const fs::path folder = fresh_folder("many");
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const auto t0 = Steady::now();
        bool ok = true;
        std::size_t from = 0;
        char name[32];
        for (std::size_t i = 0; i < sizes.size() && ok; ++i) {
            if (from + sizes[i] > stream.size())
                from = 0;
            std::snprintf(name, sizeof name, "%06zu.txt", i);
            ok = write_synced(dir, folder / name, std::string_view(stream).substr(from, sizes[i]));
            from += sizes[i];
        }
        const double s = seconds_since(t0);
        ::close(dir);
        if (!ok) {
            state.SkipWithError("the copy failed");
            break;
        }
        state.SetIterationTime(s);
        total += s;
        drop_folder(folder);
    }
    per_mb(state, total, mb);
    state.counters["files"] = static_cast<double>(sizes.size());
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int mb : {1, 4, 16, 64}) b->Arg(mb);
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_SplitOnly)->Apply(sizes);
BENCHMARK(BM_SplitAndSave)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_CopyOneFile)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_CopyAsPrintouts)->Apply(sizes)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--split-child") == 0)
        return split_child(argv[2], argv[3]);
    make_root("streams");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(root(), ec);
    return 0;
}
