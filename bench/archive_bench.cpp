// Identification and display of a large printout. Each measurement has a
// baseline over the same bytes (memchr, or a plain file read) so the figures
// say how many plain passes the rules cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/display_rules.h"
#include "archive/identify.h"
#include "archive/printout_file.h"

namespace {

const std::string esc = "\x1B";

// A statistics printout: VDAI fields at the top (or none, as from a machine
// without them), then blocks of 24-column lines with CR LF ends.
std::string sample_printout(std::size_t size, bool vdai) {
    std::string t = "Kopf!";
    if (vdai) {
        t += esc + "K& 05.12.06 14:30\r\n" + esc + "K\" SUPER GAME  \r\n" + esc +
             "K$ Ger\xE4te-Nr.     0815\r\n" + esc + "K# Halle-Nr.          3\r\n" + esc +
             "K% Ausdruck-Nr.    1234\r\n";
    }
    const std::string block =
        "\xE4Kasse gesamt   1234,50\r\n"
        "Einw\xFC"
        "rfe         812,00 \r\n"
        "Auszahlung       601,20\r\n"
        "@Spiele             4711\r\n"
        "Gewinne             1020\r\n"
        "K3F Statistik seit 01.01.\r\n"
        "Laufzeit  0123:45:00 Std\r\n"
        "------------------------\r\n";
    while (t.size() < size) t += block;
    t.resize(size);
    return t;
}

const std::vector<std::string> search_entries = {
    "Bistro = ALPHA 7",  "Eck = BETA STAR",
    "Halle 2 = GAMMA",   "Theke = DELTA 99",
    "Keller = OMEGA X",  "Foyer = SIGMA PLUS",
    "Bar = TAU 3",       "Saal = RHO 5",
    "Terrasse = PHI 44", "Spielothek = Laufzeit Kasse"};

void set_bytes(benchmark::State& state, std::size_t per_iteration) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * per_iteration));
}

void BM_identify_vdai(benchmark::State& state) {
    const std::string text = sample_printout(state.range(0), true);
    for (auto _ : state) benchmark::DoNotOptimize(velko::identify(text, search_entries));
    set_bytes(state, text.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_identify_vdai)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Complexity(benchmark::oN);

// No field anywhere: every marker is sought in both forms over the whole
// text, then every search term.
void BM_identify_no_fields(benchmark::State& state) {
    const std::string text = sample_printout(state.range(0), false);
    for (auto _ : state) benchmark::DoNotOptimize(velko::identify(text, search_entries));
    set_bytes(state, text.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_identify_no_fields)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Complexity(benchmark::oN);

void BM_memchr_scan(benchmark::State& state) {
    const std::string text = sample_printout(state.range(0), false);
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(text.data(), '\x1B', text.size()));
    set_bytes(state, text.size());
}
BENCHMARK(BM_memchr_scan)->Arg(1 << 20);

// Marker triples nested inside each other: cutting and searching again from
// the start would take quadratic time here.
void BM_remove_field_markers_nested(benchmark::State& state) {
    const std::size_t n = state.range(0) / 3;
    const std::string text = std::string(n, '\x1B') + std::string(n, 'K') + std::string(n, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(velko::remove_field_markers(text));
    set_bytes(state, text.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_remove_field_markers_nested)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Complexity(benchmark::oN);

void BM_printout_display_1MB(benchmark::State& state) {
    const std::string text = sample_printout(1 << 20, true);
    for (auto _ : state) benchmark::DoNotOptimize(velko::printout_display(text));
    set_bytes(state, text.size());
}
BENCHMARK(BM_printout_display_1MB);

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

class StoredFile : public benchmark::Fixture {
  public:
    void SetUp(const benchmark::State&) override {
        path = (std::filesystem::temp_directory_path() / "velko_bench_printout.txt").string();
        std::ofstream(path, std::ios::binary)
            << velko::stored_printout(sample_printout(1 << 20, true), true);
    }
    void TearDown(const benchmark::State&) override { std::remove(path.c_str()); }
    std::string path;
};

// What showing a stored printout costs: read, unscramble, cut, identify, lines.
BENCHMARK_F(StoredFile, BM_show_printout_1MB)(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const velko::PrintoutText p = velko::read_printout(read_file(path));
        const std::string_view text = velko::cut_header(p.text);
        benchmark::DoNotOptimize(velko::identify(text, search_entries));
        benchmark::DoNotOptimize(velko::printout_display(text));
        bytes = p.text.size();
    }
    set_bytes(state, bytes);
}

BENCHMARK_F(StoredFile, BM_read_file_1MB)(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string raw = read_file(path);
        benchmark::DoNotOptimize(raw.data());
        bytes = raw.size();
    }
    set_bytes(state, bytes);
}

}  // namespace
