// The overview of an archive of 100,000 printouts: 300 machines in 30 halls,
// each read out about every eleven days for ten years, a few numbers left out,
// a few copies and deletions. Measured beside a plain read of the same
// journal (the floor): the program's start reads the journal and builds the
// overview on the worker; the window's thread then only shows it, and
// follows a printout stored while it is open without a rebuild.
//
// Folders go under $VELKO_BENCH_DIR, else the system's temporary folder.
// VELKO_BENCH_PRINTOUTS changes the number of printouts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive_record.h"
#include "archive/journal_format.h"
#include "archive/overview.h"
#include "archive/overview_window.h"
#include "platform/file_io.h"
#include "platform/system_fingerprints.h"
#include "scratch_disk.h"

namespace {

using namespace velko;
using namespace velko::bench;
namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr int kMachines = 300;

std::size_t printout_count() {
    const char* env = std::getenv("VELKO_BENCH_PRINTOUTS");
    return env && *env ? static_cast<std::size_t>(std::atol(env)) : 100'000;
}

std::string two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

std::string hex64(std::uint64_t seed) {
    static const char digits[] = "0123456789abcdef";
    std::string h(64, '0');
    for (char& c : h) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        c = digits[(seed >> 60) & 15];
    }
    return h;
}

// The journal as VELKO writes it, chained.
const fs::path& archive_folder() {
    static fs::path folder;
    if (!folder.empty())
        return folder;
    make_root("overview");
    folder = fresh_folder("archive");
    SystemFingerprints fingerprints;
    const std::string header = journal_header();
    std::string text = std::string(kJournalBom) + header + std::string(kJournalLineEnd);
    std::string previous = header;
    const std::size_t per_machine = std::max<std::size_t>(1, printout_count() / kMachines);
    std::size_t number = 0;
    auto add = [&](JournalEntry e) {
        e.number = ++number;
        e.host = "BUERO-PC";
        e.previous_sha = fingerprints.sha256_hex(previous);
        previous = format_entry(e);
        text += previous;
        text += kJournalLineEnd;
    };
    // Stored in time order, as a hall's read-outs come in.
    for (std::size_t k = 0; k < per_machine; ++k)
        for (int m = 0; m < kMachines; ++m) {
            const int day = static_cast<int>(k) * 11 + m % 11;  // from 2017-01-01
            const int year = 2017 + day / 360, month = day % 360 / 30 + 1, mday = day % 30 + 1;
            const int hour = 8 + m % 10;
            // Every 97th number of a machine is left out: a gap.
            const std::size_t printout_no = 1000 + k + k / 97;
            JournalEntry e;
            e.event = JournalEvent::stored;
            const std::string date = std::to_string(year) + two(month) + two(mday);
            e.time = std::to_string(year) + "-" + two(month) + "-" + two(mday) + "T" + two(hour) +
                     ":05:00+01:00";
            e.machine_no = std::to_string(10000 + m);
            e.hall_no = std::to_string(1 + m % 30);
            e.machine_name = "GAME " + std::to_string(m % 17);
            e.printout_no = std::to_string(printout_no);
            e.printout_time = date + "_" + two(hour) + "00";
            e.file = date + "_" + two(hour) + "00_" + e.hall_no + "_" + e.machine_no + ".txt";
            e.size = "2048";
            e.file_sha = hex64(number * 2 + 1);
            e.text_sha = hex64(number * 2 + 2);
            e.source = "Tolvaris-Download";
            add(e);
            // Now and then the same printout stored a second time, and one deleted.
            if ((k + static_cast<std::size_t>(m)) % 200 == 0) {
                JournalEntry copy = e;
                copy.copy_of = e.file;
                copy.file =
                    date + "_" + two(hour) + "00_" + e.hall_no + "_" + e.machine_no + "_2.txt";
                copy.file_sha = hex64(number * 2 + 1);
                add(copy);
            } else if ((k + static_cast<std::size_t>(m)) % 211 == 0) {
                JournalEntry gone;
                gone.event = JournalEvent::removed;
                gone.time = e.time;
                gone.file = e.file;
                gone.note = "in den Papierkorb";
                add(gone);
            }
        }
    if (!write_plain(folder / kJournalName, text))
        std::abort();
    return folder;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What the program's start does on the worker: the journal read and replayed
// and the overview built; beside it the bare read of the file.
void BM_OverviewFromJournal(benchmark::State& state) {
    const fs::path& folder = archive_folder();
    std::vector<double> plain, journal, readouts, build;
    std::size_t rows = 0, count = 0;
    for (auto _ : state) {
        auto t = Steady::now();
        const auto bytes = read_whole_file(folder / kJournalName);
        plain.push_back(seconds_since(t));
        benchmark::DoNotOptimize(bytes);
        t = Steady::now();
        const ReadJournal read = read_journal_state(folder);
        journal.push_back(seconds_since(t));
        t = Steady::now();
        std::vector<Readout> all = readouts_of(read.state);
        readouts.push_back(seconds_since(t));
        count = all.size();
        t = Steady::now();
        Overview o;
        o.build(std::move(all));
        build.push_back(seconds_since(t));
        rows = o.rows().size();
        state.SetIterationTime(journal.back() + readouts.back() + build.back());
    }
    state.counters["plain_read_s"] = median(plain);
    state.counters["journal_s"] = median(journal);
    state.counters["readouts_s"] = median(readouts);
    state.counters["build_s"] = median(build);
    state.counters["overview_s"] = median(readouts) + median(build);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["printouts"] = static_cast<double>(count);
    state.counters["journal_MB"] =
        static_cast<double>(fs::file_size(folder / kJournalName)) / (1024.0 * 1024.0);
}

// The window's thread: the window made and shown, a year of another choice,
// and one printout stored while it is open (the row worked out again and the
// cells told), each the longest of its runs.
void BM_OverviewWindow(benchmark::State& state) {
    const ReadJournal read = read_journal_state(archive_folder());
    Overview overview;
    overview.build(readouts_of(read.state));
    double open = 0, year = 0, stored = 0;
    int n = 0;
    for (auto _ : state) {
        auto t = Steady::now();
        OverviewWindow window(overview);
        window.show_overview();
        window.show();
        QApplication::processEvents();
        open = std::max(open, seconds_since(t));
        t = Steady::now();
        window.set_year(2020 + n % 5);
        QApplication::processEvents();
        year = std::max(year, seconds_since(t));
        t = Steady::now();
        Readout r;
        r.file = "20261231_2300_" + std::to_string(n) + "_10007.txt";
        r.machine_no = "10007";
        r.hall_no = "8";
        r.machine_name = "GAME 7";
        r.printout_no = std::to_string(900000 + n++);
        r.printout_time = "20261231_2300";
        r.text_sha = hex64(999999u + static_cast<unsigned>(n));
        overview.add(r);
        window.refresh();
        QApplication::processEvents();
        stored = std::max(stored, seconds_since(t));
        state.SetIterationTime(open + year + stored);
    }
    state.counters["open_max_s"] = open;
    state.counters["year_max_s"] = year;
    state.counters["stored_max_s"] = stored;
}

BENCHMARK(BM_OverviewFromJournal)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_OverviewWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(root());
    return 0;
}
