// The receive path, fed N bytes in the chunk that 115200 baud delivers per
// 50 ms tick (576 bytes), through to the stored file. Reports the throughput
// as a multiple of the line rate and the process's peak memory; the time per
// megabyte must stay flat as N grows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <filesystem>

#include "app/form1.h"
#include "platform/file_writer.h"
#include "platform/sim_clock.h"
#include "support/fake_platform.h"
#include "support/fake_serial_port.h"

namespace velko {
namespace {

constexpr std::size_t kChunk = 576;    // 11,520 bytes/s for 50 ms
constexpr double kLineRate = 11520.0;  // bytes per second at 115200 baud, 8N1

std::string printout_text(std::size_t n) {
    static const std::string line = "EINSAETZE      1.234,50\n";
    std::string t;
    t.reserve(n);
    while (t.size() < n) t += line;
    t.resize(n);
    return t;
}

void BM_ReceivePath(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0)) * 1024 * 1024;
    const std::string text = printout_text(n);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        SimClock clock;
        test::FakeSerialPort port(clock);
        test::FakePortLocator locator;
        port.add_device("/dev/fake1");
        locator.map[1] = "/dev/fake1";
        test::FakePrinters printers;
        test::FakeDialogs dialogs;
        DiskFileWriter files;
        Platform platform{clock,   port,  locator, printers,
                          dialogs, files, [] {},   [] { return std::string("20061205_143005"); }};
        Form1 form(platform);
        form.Form_Load();
        clock.advance_by(0);  // what follows the shown window, outside the timing
        std::int64_t t = clock.now_ms() + 50;
        for (std::size_t off = 0; off < n; off += kChunk, t += 50)
            port.send_at(t, text.substr(off, kChunk));
        state.ResumeTiming();

        clock.advance_to(t + 3000);

        state.PauseTiming();
        const auto stored =
            std::filesystem::file_size(dir.filePath("20061205_143005.txt").toStdString());
        if (stored != n + 3)
            state.SkipWithError("the printout was not stored whole");
        state.ResumeTiming();
    }
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
    state.counters["peak_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
    state.counters["x_line_rate"] = benchmark::Counter(
        static_cast<double>(n) / kLineRate * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceivePath)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace velko

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
