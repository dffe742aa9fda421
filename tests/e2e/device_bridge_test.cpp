// The simulated Tolvaris behind the fake serial port, in simulated time: what
// the device code of the program will see on its port.
#include <gtest/gtest.h>

#include "e2e/device_peer_bridge.h"
#include "platform/sim_clock.h"

namespace velko::test {
namespace {

// 115200 baud, 8 data bits: the two settings line_matches checks.
constexpr LineSettings kDeviceLine{115200, 'N', 8, 1};

// A 20,000-character printout keeps the paced stream on the line for seconds, so it can be caught
// partly sent.
sim::DeviceConfig paced_device() {
    sim::DeviceConfig c;
    c.paced = true;
    c.printout.length = 20'000;
    return c;
}

class DeviceBridgeTest : public ::testing::Test {
  protected:
    // Each test builds its own bridge, since the machine's configuration differs between tests.
    DeviceBridgeTest() {
        port.add_device("/dev/fake2");
        EXPECT_EQ(port.open("/dev/fake2", kDeviceLine), OpenResult::ok);
    }

    // As the PC's link sends: a character, then 60 ms.
    void type(const std::string& text) {
        // An ASSERT failing here leaves only this helper; the test goes on.
        for (char c : text) {
            ASSERT_TRUE(port.write(std::string(1, c)).ok());
            clock.advance_by(60);
        }
    }

    SimClock clock;
    FakeSerialPort port{clock};
};

// The bridge uses the default 10 ms pump timer, so the echo becomes readable only once the clock
// reaches its due time.
TEST_F(DeviceBridgeTest, TheEchoAndAnAnswerAreReadableWhenDue) {
    sim::DeviceMachine machine;
    DevicePeerBridge bridge(clock, port, machine);
    ASSERT_TRUE(port.write("\xE4").ok());
    EXPECT_EQ(port.read_all(), "") << "nothing before it is due";
    clock.advance_by(20);
    EXPECT_EQ(port.read_all(), "\xE4");
    type("c\r");
    EXPECT_EQ(port.read_all(), "13572468lES     00");
    EXPECT_EQ(bridge.garbled_bytes(), 0u);
}

// At 9600 baud, each of the three written bytes is counted garbled and never reaches the machine.
// Restoring the device settings lets bytes through again.
TEST_F(DeviceBridgeTest, AtAnotherSpeedNothingGetsThrough) {
    sim::DeviceMachine machine;
    DevicePeerBridge bridge(clock, port, machine);
    port.apply({9600, 'N', 8, 1});
    type("\xE4");
    type("c\r");
    EXPECT_EQ(port.read_all(), "");
    EXPECT_TRUE(machine.commands().empty());
    EXPECT_EQ(bridge.garbled_bytes(), 3u);

    port.apply(kDeviceLine);
    type("\xE4");
    EXPECT_EQ(port.read_all(), "\xE4");
}

// 115200 baud at ten bits a byte is 11.52 bytes per ms. The CR goes out at 60 ms, the clock stands
// at 1120 ms, so the stream has run 1050 ms.
TEST_F(DeviceBridgeTest, APacedStreamArrivesAtTheLineRate) {
    sim::DeviceMachine machine(paced_device());
    DevicePeerBridge bridge(clock, port, machine);
    type("d\r");
    std::string got = port.read_all();
    clock.advance_by(1000);
    got += port.read_all();
    // 11.52 bytes a millisecond, the stream began 10 ms after the CR.
    EXPECT_NEAR(static_cast<double>(got.size()), 1050 * 11.52, 120);
    clock.advance_by(10'000);
    got += port.read_all();
    EXPECT_EQ(got.size(), 2048u + 3 * 20'480);  // 20001 bytes fill 40 sectors
    EXPECT_EQ(got, machine.sent());
}

// Once the port is closed, every byte pumped from the device adds to lost_bytes instead of
// reaching the port.
TEST_F(DeviceBridgeTest, WhatTheDeviceSendsWhileThePortIsClosedIsLost) {
    sim::DeviceMachine machine(paced_device());
    DevicePeerBridge bridge(clock, port, machine);
    type("d\r");
    clock.advance_by(500);
    const std::string heard = port.read_all();
    port.close();
    clock.advance_by(10'000);
    EXPECT_GT(heard.size(), 0u);
    EXPECT_GT(bridge.lost_bytes(), 0u);
    EXPECT_EQ(heard.size() + bridge.lost_bytes(), 2048u + 3 * 20'480)
        << "every byte is either heard or lost";
}

}  // namespace
}  // namespace velko::test
