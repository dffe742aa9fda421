#pragma once
// Drives a simulator's state machine in simulated time, as a line would, and
// keeps what it sent, with the time it was due.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velko::sim {

template <class Machine>
struct SimulatedLine {
    template <class Config>
    explicit SimulatedLine(Config c) : m(std::move(c)) {}

    void pc(std::string_view bytes) { m.on_bytes_from_pc(bytes, now); }
    void run_to(std::int64_t t) {
        for (int guard = 0; guard < 10'000'000; ++guard) {
            auto next = m.next_event_ms();
            if (!next || *next > t)
                break;
            now = std::max(now, *next);
            collect();
        }
        now = std::max(now, t);
        collect();
    }
    void run_for(std::int64_t ms) { run_to(now + ms); }
    std::string take() { return std::exchange(out, {}); }

    void collect() {
        std::string s = m.take_output_due(now);
        if (s.empty())
            return;
        chunks.push_back({now, s});
        out += s;
    }

    Machine m;
    std::int64_t now = 0;
    std::string out;
    std::vector<std::pair<std::int64_t, std::string>> chunks;
};

}  // namespace velko::sim
