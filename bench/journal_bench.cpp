// The archive journal with 100,000 printouts, each beside `sha256sum` over
// the same files on the same disk (the floor the check is held to): the
// adoption of an archive that had no journal, and "Archiv prüfen" of it.
// Both run as they run in the program, off the window's thread, here in one
// thread as the worker does; the times are medians of three runs with the
// files in the page cache, as after the first look at the folder.
//
// Folders go under $VELKO_BENCH_DIR, else the system's temporary folder.
// VELKO_BENCH_PRINTOUTS changes the number of printouts.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/adoption.h"
#include "archive/archive_check.h"
#include "archive/archive_record.h"
#include "archive/printout_file.h"
#include "platform/process_identity.h"
#include "platform/sim_clock.h"
#include "platform/system_fingerprints.h"
#include "proc_status.h"
#include "scratch_disk.h"
#include "sim/printout_generator.h"

namespace {

using namespace velko;
using namespace velko::bench;
namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

std::size_t printout_count() {
    const char* env = std::getenv("VELKO_BENCH_PRINTOUTS");
    return env && *env ? static_cast<std::size_t>(std::atol(env)) : 100'000;
}

// 100,000 printouts of 1 to 4 KB, stored as VELKO stores them (scrambled).
const fs::path& archive_folder() {
    static fs::path folder;
    if (!folder.empty())
        return folder;
    folder = fresh_folder("archive");
    sim::PrintoutRecipe recipe;
    char name[48];
    for (std::size_t i = 0; i < printout_count(); ++i) {
        ++recipe.seed;
        recipe.length = 1024 + (recipe.seed * 2654435761u) % (3 * 1024 + 1);
        std::snprintf(name, sizeof name, "20261130_%06zu.txt", i);
        write_plain(folder / name, stored_printout(sim::generate_printout(recipe).text, true));
    }
    ::sync();
    return folder;
}

// sha256sum over every printout file of the folder, in as few processes as
// the command line allows.
double sha256sum_seconds(const fs::path& folder) {
    const std::string command = "cd '" + folder.string() +
                                "' && find . -maxdepth 1 -name '*.txt' -print0 | "
                                "xargs -0 sha256sum > /dev/null";
    const auto t0 = Steady::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return seconds_since(t0);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void adopt(const fs::path& folder, const Fingerprints& fingerprints) {
    fs::remove(folder / kJournalName);
    SimClock clock;  // runs each step where it is asked: one thread, as the worker
    DiskFileWriter files;
    ArchiveRecord record(
        {clock, files, fingerprints, {host_name(), process_id()}, process_running, "bench"},
        [] { return std::string("2026-12-13T10:00:00Z"); });
    record.set_folder(folder);
    Adoption adoption(clock, fingerprints, record);
    record.load([&](bool) { adoption.start({}); });
}

void BM_Adoption(benchmark::State& state) {
    const fs::path& folder = archive_folder();
    SystemFingerprints fingerprints;
    sha256sum_seconds(folder);  // the files into the page cache
    std::vector<double> ours, floor;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            floor.push_back(sha256sum_seconds(folder));
            const auto t0 = Steady::now();
            adopt(folder, fingerprints);
            ours.push_back(seconds_since(t0));
        }
        state.SetIterationTime(median(ours));
    }
    state.counters["printouts"] = static_cast<double>(printout_count());
    state.counters["adopt_s"] = median(ours);
    state.counters["sha256sum_s"] = median(floor);
    state.counters["x_sha256sum"] = median(ours) / median(floor);
}

void BM_Check(benchmark::State& state) {
    const fs::path& folder = archive_folder();
    SystemFingerprints fingerprints;
    if (!fs::exists(folder / kJournalName))
        adopt(folder, fingerprints);
    sha256sum_seconds(folder);
    std::vector<double> ours, floor;
    bool well = false;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            floor.push_back(sha256sum_seconds(folder));
            const auto t0 = Steady::now();
            ArchiveCheck check(fingerprints, folder);
            while (check.step()) {
            }
            ours.push_back(seconds_since(t0));
            well = check.findings().all_well();
        }
        state.SetIterationTime(median(ours));
    }
    if (!well)
        state.SkipWithError("the check found the archive changed");
    state.counters["printouts"] = static_cast<double>(printout_count());
    state.counters["check_s"] = median(ours);
    state.counters["sha256sum_s"] = median(floor);
    state.counters["x_sha256sum"] = median(ours) / median(floor);
}

// What the window keeps of a journal of that many printouts: the state it
// reads at start, to know copies and what a card holds.
void BM_JournalState(benchmark::State& state) {
    const fs::path& folder = archive_folder();
    SystemFingerprints fingerprints;
    if (!fs::exists(folder / kJournalName))
        adopt(folder, fingerprints);
    double seconds = 0;
    long kb = 0;
    for (auto _ : state) {
        const long before = status_kb("VmRSS");
        const auto t0 = Steady::now();
        ReadJournal read = read_journal_state(folder);
        seconds = seconds_since(t0);
        kb = status_kb("VmRSS") - before;
        benchmark::DoNotOptimize(read.state.files.size());
        state.SetIterationTime(seconds);
    }
    state.counters["read_s"] = seconds;
    state.counters["state_MB"] = static_cast<double>(kb) / 1024.0;
    state.counters["journal_MB"] =
        static_cast<double>(fs::file_size(folder / kJournalName)) / (1024.0 * 1024.0);
}

BENCHMARK(BM_Adoption)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_JournalState)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    make_root("journal");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(root(), ec);
    return 0;
}
