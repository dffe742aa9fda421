#pragma once
// Drives a simulated Tolvaris in simulated time as the PC does: one character
// at a time, 60 ms apart, and keeps what came back, with the time.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sim/device_machine.h"
#include "sim_core/simulated_line.h"

namespace velko::sim {

struct DeviceLine : SimulatedLine<DeviceMachine> {
    explicit DeviceLine(DeviceConfig c = small_card()) : SimulatedLine(std::move(c)) {}

    // Three printouts of 500 characters, two deleted ones, a card of 128 KiB.
    static DeviceConfig small_card() {
        DeviceConfig c;
        c.printout.length = 500;
        c.printouts = 3;
        c.deleted_printouts = 2;
        c.earlier_readouts = 40;
        return c;
    }

    // As the PC's link sends: a character, then two ticks of 50 ms at most.
    void type(std::string_view text, std::int64_t gap_ms = 60) {
        for (char c : text) {
            pc(std::string(1, c));
            run_for(gap_ms);
        }
    }
    // A command with its CR; what came back by the end of the wait after the CR.
    std::string command(std::string_view text) {
        take();
        type(std::string(text) + "\r");
        return take();
    }
};

// The PC's reading of a "d" or "s002" stream, written here from the stream's
// description and not taken from the simulator: the header skipped, 213
// skipped, bytes above 20 lowered by 21, code 4 ends a printout.
inline std::vector<std::string> decode_stream(const std::string& stream) {
    std::vector<std::string> printouts;
    std::string current;
    for (std::size_t i = 2048; i < stream.size(); ++i) {
        unsigned b = static_cast<unsigned char>(stream[i]);
        if (b == 213)
            continue;
        if (b > 20)
            b -= 21;
        if (b == 4) {
            printouts.push_back(std::exchange(current, {}));
            continue;
        }
        current += static_cast<char>(b);
    }
    if (!current.empty())
        printouts.push_back(current);  // not ended: the PC would take it as ended by the last byte
    return printouts;
}

}  // namespace velko::sim
