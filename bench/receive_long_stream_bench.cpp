// The receive path holding a whole card's "s002" stream at 115200 baud: device
// mode, "s002" pending, one 576-byte chunk every 50 ms tick, on the fake port
// in simulated time, for the 97 minutes of line time a 64 MB card takes. Each
// tick's wall time is taken; the counters give it per slice of one minute of
// line time (from minute 0, 30, 60 and 90 on: mean, median and the slowest
// tick), so a cost that grows with the data held shows as a rising row.
//
// The benchmark's time is the sum of all ticks of the transfer. Feeding the
// fake port happens between the timed ticks; the end of the transfer (2 s of
// silence, then the whole stream handed on and checked) is not timed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "card_image.h"
#include "platform/sim_clock.h"
#include "proc_status.h"
#include "readout/receive_path.h"
#include "serial/comm_port.h"
#include "serial/port_reader.h"
#include "settings/settings.h"
#include "support/fake_serial_port.h"

namespace {

using namespace velko;
using Steady = std::chrono::steady_clock;

constexpr std::size_t kChunk = 576;  // 115200 baud, 10 bits a byte, 50 ms
constexpr int kTicksPerMinute = 60 * 1000 / PortReader::kTickMs;
constexpr std::size_t kCard = 64 * 1024 * 1024;

// The engine without a window, as the read-out tests build it, at the
// device's speed and waiting for the whole card.
struct Line {
    Line() {
        port.add_device("/dev/fake1");
        locator.map[1] = "/dev/fake1";
        settings.baudrate = "115200";
        settings.tolvaris_modus = true;
        comm.set_port_number(1);
        comm.set_settings("115200,N,8,1");
        comm.open();
        reader.set_consumer(&receive);
        receive.events.status = [this](const TitleStatus& s) { title = s.text(); };
        receive.expect(TransferCommand::reconstruction);
    }
    SimClock clock;
    test::FakeSerialPort port{clock};
    test::FakePortLocator locator;
    CommPort comm{port, locator};
    Settings settings;
    PortReader reader{clock, comm};
    ReceivePath receive{clock, comm, reader, settings};
    std::string title;
};

// Printouts to the end, so that every slice carries the same kind of bytes:
// filler costs less to scan than text.
const std::string& card() {
    static const std::string c = bench::card_image(kCard, 1.0);
    return c;
}

using bench::status_kb;

// Starts the peak resident size afresh, so that building the card does not
// count; false where the kernel does not offer it.
bool reset_peak() {
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, "5", 1) == 1;
    ::close(fd);
    return ok;
}

long minor_faults() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ReceiveWholeCard(benchmark::State& state) {
    const std::string& stream = card();
    const std::size_t ticks = (stream.size() + kChunk - 1) / kChunk;
    const bool peak_known = reset_peak();
    std::vector<double> tick_s(ticks);
    for (auto _ : state) {
        Line line;
        std::size_t handed = 0;
        bool whole = false;
        line.receive.events.device_transfer = [&](TransferCommand command,
                                                  const std::string& text) {
            handed = text.size();
            whole = command == TransferCommand::reconstruction && text == stream;
        };
        const long rss_before = status_kb("VmRSS");
        // Page faults at the start of each minute: a first touch of a page
        // of the buffer costs more than the bytes put there.
        std::vector<long> faults;
        std::int64_t t = line.clock.now_ms();
        for (std::size_t i = 0; i < ticks; ++i) {
            if (i % kTicksPerMinute == 0)
                faults.push_back(minor_faults());
            t += PortReader::kTickMs;
            line.port.send_at(t, stream.substr(i * kChunk, kChunk));
            const auto t0 = Steady::now();
            line.clock.advance_to(t);
            tick_s[i] = std::chrono::duration<double>(Steady::now() - t0).count();
        }
        faults.push_back(minor_faults());
        const std::size_t held = line.receive.received().size();
        const std::size_t capacity = line.receive.received().capacity();
        const long hwm = status_kb("VmHWM");
        line.clock.advance_by(3000);
        if (held != stream.size() || handed != stream.size() || !whole) {
            state.SkipWithError("the stream was not held and handed on whole");
            break;
        }
        double total = 0;
        for (double s : tick_s) total += s;
        state.SetIterationTime(total);

        for (int minute : {0, 30, 60, 90}) {
            const std::size_t from = static_cast<std::size_t>(minute) * kTicksPerMinute;
            const std::size_t to = std::min(ticks, from + kTicksPerMinute);
            if (from >= to)
                continue;
            std::vector<double> slice(tick_s.begin() + static_cast<long>(from),
                                      tick_s.begin() + static_cast<long>(to));
            double sum = 0;
            for (double s : slice) sum += s;
            const std::string at = "@" + std::to_string(minute) + "min";
            state.counters["mean_us" + at] = sum / static_cast<double>(slice.size()) * 1e6;
            state.counters["median_us" + at] = median(slice) * 1e6;
            state.counters["max_us" + at] = *std::max_element(slice.begin(), slice.end()) * 1e6;
            const std::size_t m = static_cast<std::size_t>(minute);
            state.counters["faults_per_tick" + at] =
                static_cast<double>(faults[m + 1] - faults[m]) / static_cast<double>(slice.size());
        }
        state.counters["ticks"] = static_cast<double>(ticks);
        state.counters["mean_us_all"] = total / static_cast<double>(ticks) * 1e6;
        const auto slowest = std::max_element(tick_s.begin(), tick_s.end());
        state.counters["max_us_all"] = *slowest * 1e6;
        state.counters["max_at_min"] =
            static_cast<double>(slowest - tick_s.begin()) / kTicksPerMinute;
        state.counters["held_MB"] = static_cast<double>(held) / (1024.0 * 1024.0);
        state.counters["capacity_x"] = static_cast<double>(capacity) / static_cast<double>(held);
        if (peak_known)
            state.counters["peak_extra_x"] =
                (static_cast<double>(hwm - rss_before) * 1024.0) / static_cast<double>(held);
    }
}
BENCHMARK(BM_ReceiveWholeCard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
