// The plug-in watcher: one read-out per plug-in, and no ticks on a closed port.
#include "readout/engine_fixture.h"

namespace velko::test {
namespace {

using PlugInWatcherTest = Engine;

TEST_F(PlugInWatcherTest, StartsOncePerPlugIn) {
    port.clear_log();
    port.set_dsr(true);
    clock.run_until([&] { return plug_ins == 1 && !start.running(); }, 20'000);
    EXPECT_EQ(port.writes().size(), 2u);
    EXPECT_TRUE(watcher.aufsteck_gestartet);
    clock.advance_by(5000);  // still plugged in: no second start
    EXPECT_EQ(plug_ins, 1);
    port.set_dsr(false);
    clock.advance_by(300);
    EXPECT_TRUE(watcher.aufsteck_bereit);
    EXPECT_FALSE(watcher.aufsteck_gestartet);
    port.set_cd(true);
    clock.advance_by(300);
    EXPECT_EQ(plug_ins, 2);
}

// A plug-in start wakes the adapter: the lines are on and the start by plug-in
// counts only from the next start on.
TEST_F(PlugInWatcherTest, APlugInStartOnlyWakesTheAdapter) {
    port.clear_log();
    port.set_dsr(true);
    clock.run_until([&] { return plug_ins == 1 && !start.running(); }, 20'000);
    EXPECT_EQ(line_event_at("dtr off"), -1);
    EXPECT_EQ(port.writes()[0].at_ms - 250, 2000);
}

TEST_F(PlugInWatcherTest, InDeviceModeAPlugInOnlyDisarms) {
    settings.tolvaris_modus = true;
    port.set_dsr(true);
    clock.advance_by(300);
    EXPECT_EQ(plug_ins, 0);
    EXPECT_FALSE(watcher.aufsteck_bereit);
}

TEST_F(PlugInWatcherTest, AClosedPortRearmsItAndStopsTheWatch) {
    port.set_dsr(true);
    clock.advance_by(300);
    ASSERT_FALSE(watcher.aufsteck_bereit);
    port.remove_device("/dev/fake1");
    clock.advance_by(300);
    EXPECT_TRUE(watcher.aufsteck_bereit);
    EXPECT_FALSE(watcher.Timer3->is_active());
    watcher.watch();  // nothing to watch while the port is closed
    EXPECT_FALSE(watcher.Timer3->is_active());
}

}  // namespace
}  // namespace velko::test
