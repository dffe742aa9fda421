// A thousand read-outs in a row through the whole program in simulated time:
// the window, the receive path and the store, with the simulated adapter
// behind the fake port. Every printout gets a file of its own, byte for byte.
#include <gtest/gtest.h>

#include <map>

#include "e2e/e2e_support.h"
#include "e2e/sim_peer_bridge.h"
#include "support/form_fixture.h"

namespace velko::test {
namespace {

using Soak = FormTest;

TEST_F(Soak, AThousandReadOutsInARowEachInAFileOfItsOwn) {
    constexpr int count = 1000;
    sim::AdapterConfig c;
    c.plugged_in_at_start = true;
    c.printout.length = 400;
    c.printout.seed = 5;
    c.burst_size = 400;
    sim::AdapterMachine machine(c);
    SimPeerBridge bridge(clock, port, machine);
    load();

    std::map<std::string, std::string> stored;  // file name -> the printout sent
    for (int i = 1; i <= count; ++i) {
        machine.trigger_printout(clock.now_ms());
        // The window's list, not the folder, is looked at each tick: cheap.
        ASSERT_TRUE(clock.run_until([&] { return form().archive()->File1->count() == i; }, 10'000))
            << "read-out " << i << ": no new file";
        std::string name;
        for (const auto& f : printout_files(folder()))
            if (!stored.count(f.filename().string()))
                name = f.filename().string();
        ASSERT_FALSE(name.empty()) << "read-out " << i;
        stored[name] = machine.last_printout().text;
        ASSERT_EQ(file_bytes(folder() / name), scrambled_file(stored[name]))
            << "read-out " << i << ", " << name;
    }
    EXPECT_EQ(machine.printouts_finished(), count);
    // No file was written twice: each still holds its own printout.
    const auto written = printout_files(folder());
    ASSERT_EQ(written.size(), static_cast<std::size_t>(count));
    for (const auto& f : written)
        EXPECT_EQ(file_bytes(f), scrambled_file(stored.at(f.filename().string()))) << f;
    // The last one is what the window shows.
    EXPECT_EQ(form().archive()->File1->count(), count);
}

}  // namespace
}  // namespace velko::test
