// The stored-printout list of the window under load: File1_refresh over an
// archive of up to 100,000 printouts (beside a bare listing of the same
// folder, the floor) and
// show_printout of a typical printout and of files far beyond any printout.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "archive/printout_file.h"
#include "platform/file_io.h"
#include "platform/file_writer.h"
#include "platform/sim_clock.h"
#include "support/fake_platform.h"
#include "support/fake_serial_port.h"

namespace {

using namespace velko;
namespace fs = std::filesystem;

// A statistics printout of about `size` bytes with its VDAI fields.
std::string sample_printout(std::size_t size) {
    std::string t = "Kopf!\x1BK& 05.12.06 14:30\r\n\x1BK\" SUPER GAME  \r\n\x1BK$ Nr. 0815\r\n";
    const std::string block =
        "\xE4Kasse gesamt   1234,50\r\nAuszahlung       601,20\r\n@Spiele             4711\r\n"
        "K3F Statistik seit 01.01.\r\n------------------------\r\n";
    while (t.size() < size) t += block;
    t.resize(size);
    return t;
}

// Simulated time whose works run at once, as in the tests, each part timed:
// `work` would run on the worker, `done` on the window's thread.
class TimedClock : public SimClock {
  public:
    void run_off_thread(std::function<void()> work, std::function<void()> done) override {
        using Steady = std::chrono::steady_clock;
        const auto t0 = Steady::now();
        work();
        const auto t1 = Steady::now();
        worker_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double before = worker_ms;
        done();
        // Works that `done` hands on run on the worker, not in `done`.
        window_ms += std::chrono::duration<double, std::milli>(Steady::now() - t1).count() -
                     (worker_ms - before);
    }
    double worker_ms = 0, window_ms = 0;
};

// A loaded window in a temporary working folder.
class Window {
  public:
    Window() {
        old_cwd_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    ~Window() {
        form_.reset();
        QDir::setCurrent(old_cwd_);
    }
    fs::path folder() const { return fs::path(dir_.path().toStdString()); }
    TimedClock& clock() { return clock_; }
    void write(const std::string& name, const std::string& bytes) {
        if (!write_file_atomically(folder() / name, bytes).ok)
            std::abort();
    }
    Form1& load() {
        form_ = std::make_unique<Form1>(platform_);
        form_->Form_Load();
        clock_.advance_by(0);  // what follows the shown window
        return *form_;
    }

  private:
    QTemporaryDir dir_;
    QString old_cwd_;
    TimedClock clock_;
    test::FakeSerialPort port_{clock_};  // no device: every port is absent
    test::FakePortLocator ports_;
    test::FakePrinters printers_;
    test::FakeDialogs dialogs_;
    DiskFileWriter files_;
    Platform platform_{clock_,   port_,  ports_, printers_,
                       dialogs_, files_, [] {},  [] { return std::string("20061205_143005"); }};
    std::unique_ptr<Form1> form_;
};

// Plain writes without a sync: only fixture data, and 100,000 synced files
// would take minutes.
void fill_archive(Window& w, int count) {
    const std::string bytes = stored_printout(sample_printout(3000), true);
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "2006%04d_%06d_3_0815.txt", 1000 + i % 1231, i);
        std::ofstream(w.folder() / name, std::ios::binary) << bytes;
    }
}

void BM_File1_refresh(benchmark::State& state) {
    Window w;
    fill_archive(w, static_cast<int>(state.range(0)));
    Form1& f = w.load();
    for (auto _ : state) f.archive()->File1_refresh();
    if (f.archive()->File1->count() != state.range(0))
        state.SkipWithError("wrong count");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_File1_refresh)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The refresh at the end of a stream: the folder is read and its names
// made on the worker; the window's thread only takes the new list in.
// Beside BM_File1_refresh, which does it all on the window's thread. window_ms is how long the
// event loop waits for it.
void BM_File1_refresh_off_thread(benchmark::State& state) {
    Window w;
    fill_archive(w, static_cast<int>(state.range(0)));
    Form1& f = w.load();
    w.clock().worker_ms = w.clock().window_ms = 0;
    for (auto _ : state) f.archive()->File1_refresh_off_thread(w.clock());
    if (f.archive()->File1->count() != state.range(0))
        state.SkipWithError("wrong count");
    state.counters["window_ms"] =
        benchmark::Counter(w.clock().window_ms, benchmark::Counter::kAvgIterations);
    state.counters["worker_ms"] =
        benchmark::Counter(w.clock().worker_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_File1_refresh_off_thread)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the list does once at the end of a stored stream: read the folder of
// 100,000 files and select the stream's new entries (a whole card's worth).
void BM_File1_after_stream(benchmark::State& state) {
    Window w;
    fill_archive(w, 100000);
    std::vector<std::string> names;
    const std::string bytes = stored_printout(sample_printout(3000), true);
    char name[64];
    for (int i = 0; i < state.range(0); ++i) {
        std::snprintf(name, sizeof name, "D20240315_101500_%04d.txt", i);
        std::ofstream(w.folder() / name, std::ios::binary) << bytes;
        names.push_back(name);
    }
    Form1& f = w.load();
    using Steady = std::chrono::steady_clock;
    double refresh = 0, select = 0;
    for (auto _ : state) {
        const auto t0 = Steady::now();
        f.archive()->File1_refresh();
        const auto t1 = Steady::now();
        f.archive()->select_file_entries(names);
        refresh += std::chrono::duration<double, std::milli>(t1 - t0).count();
        select += std::chrono::duration<double, std::milli>(Steady::now() - t1).count();
    }
    state.counters["refresh_ms"] = benchmark::Counter(refresh, benchmark::Counter::kAvgIterations);
    state.counters["select_ms"] = benchmark::Counter(select, benchmark::Counter::kAvgIterations);
    int selected = 0;
    for (int i = 0; i < f.archive()->File1->count(); ++i)
        selected += f.archive()->File1->is_selected(i);
    if (selected != state.range(0))
        state.SkipWithError("wrong selection");
}
BENCHMARK(BM_File1_after_stream)->Arg(2000)->Arg(21481)->Unit(benchmark::kMillisecond);

// The same, with the list laid out as the shown window does before its next
// paint: every entry is measured, as the names differ in width.
void BM_File1_refresh_laid_out(benchmark::State& state) {
    Window w;
    fill_archive(w, static_cast<int>(state.range(0)));
    Form1& f = w.load();
    for (auto _ : state) {
        f.archive()->File1_refresh();
        f.archive()->File1->doItemsLayout();
    }
    if (f.archive()->File1->count() != state.range(0))
        state.SkipWithError("wrong count");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_File1_refresh_laid_out)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: the same folder read and sorted without any window.
void BM_plain_listing(benchmark::State& state) {
    Window w;
    fill_archive(w, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(w.folder()))
            if (e.path().extension() == ".txt")
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_plain_listing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A stored printout of the given size, scrambled, shown from the list.
void BM_show_printout(benchmark::State& state) {
    Window w;
    const auto size = static_cast<std::size_t>(state.range(0));
    w.write("a.txt", stored_printout(sample_printout(size), true));
    Form1& f = w.load();
    for (auto _ : state) f.archive()->show_printout(0);
    state.counters["entries"] = f.List1()->count();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_show_printout)
    ->Arg(4 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(200 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The worst text per byte: nothing but line ends, each one an entry.
void BM_show_line_ends(benchmark::State& state) {
    Window w;
    w.write("a.txt", std::string(static_cast<std::size_t>(state.range(0)), '\n'));
    Form1& f = w.load();
    for (auto _ : state) f.archive()->show_printout(0);
    state.counters["entries"] = f.List1()->count();
}
BENCHMARK(BM_show_line_ends)
    ->Arg(1 << 20)
    ->Arg(200 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
