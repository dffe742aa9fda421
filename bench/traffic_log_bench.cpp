// The traffic log's cost per chunk, formatted and appended to a file with a
// flush per line, at the chunk sizes the port delivers: a handshake byte, a
// 50 ms tick at 9600 baud (48 bytes) and at 115200 baud (576 bytes). Reported
// beside the line rate: the log must stay far below the time the bytes take
// on the wire.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "serial/traffic_file.h"
#include "serial/traffic_log.h"

namespace velko {
namespace {

void BM_TrafficLine(benchmark::State& state) {
    const std::string chunk(static_cast<std::size_t>(state.range(0)), '\xE4');
    for (auto _ : state)
        benchmark::DoNotOptimize(traffic_line(1797145317123, TrafficDirection::received, chunk));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TrafficLine)->Arg(1)->Arg(48)->Arg(576);

void BM_TrafficFileAppend(benchmark::State& state) {
    char tmpl[] = "/tmp/velko-bench-log-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(tmpl);
    {
        TrafficFile file(dir / "verkehr.log");
        TrafficLog log(file, [] { return std::int64_t{1797145317123}; });
        log.start();
        const std::string chunk(static_cast<std::size_t>(state.range(0)), 'A');
        for (auto _ : state) log.record(TrafficDirection::received, chunk);
        state.counters["active"] = log.active() ? 1 : 0;
        // Seconds the chunk takes on the line at 115200 baud (10 bits a byte).
        state.counters["line_us_115200"] = static_cast<double>(state.range(0)) * 1e6 / 11520.0;
    }
    std::filesystem::remove_all(dir);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TrafficFileAppend)->Arg(1)->Arg(48)->Arg(576);

}  // namespace
}  // namespace velko

BENCHMARK_MAIN();
