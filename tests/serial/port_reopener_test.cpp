// Plugged in again, working again: the reopen after an unplug, in simulated
// time through the fake port.
#include "serial/port_reopener.h"

#include <gtest/gtest.h>

#include "platform/sim_clock.h"
#include "support/fake_serial_port.h"

namespace velko::test {
namespace {

// The fixture wires CommPort's loss callback to PortReopener::port_lost, and the reopener's events
// record the simulated time of each reopen and the reason of each refusal.
class Reopen : public ::testing::Test {
  protected:
    Reopen() {
        locator.map[1] = "/dev/fake1";
        locator.map[2] = "/dev/fake2";
        port.add_device("/dev/fake1");
        port.add_device("/dev/fake2");
        comm.set_on_lost([this] { reopener.port_lost(); });
        reopener.events.reopened = [this] { reopened_at.push_back(clock.now_ms()); };
        reopener.events.refused = [this](OpenResult r) { refusals.push_back(r); };
        // Settings and DTR/RTS are chosen before the first open, so the reopen test can check that
        // they survive the reopen.
        comm.set_settings("4800,N,8,1");
        comm.set_dtr(true);
        comm.set_rts(false);
        EXPECT_EQ(comm.open(), OpenResult::ok);
    }

    SimClock clock;
    FakeSerialPort port{clock};
    FakePortLocator locator;
    CommPort comm{port, locator};
    PortReopener reopener{clock, comm};
    std::vector<std::int64_t> reopened_at;
    std::vector<OpenResult> refusals;
};

TEST_F(Reopen, TheSameDeviceFileIsOpenedAgainWithTheChosenSettings) {
    EXPECT_FALSE(reopener.waiting()) << "nothing ticks while the port is open";
    clock.advance_to(10'000);
    // Unplugged: the system no longer lists it, and COM 1 stands for nothing.
    port.remove_device("/dev/fake1");
    locator.map.erase(1);
    // One simulated millisecond is enough for the loss to close CommPort and start the reopener's
    // wait.
    clock.advance_by(1);
    EXPECT_FALSE(comm.is_open());
    EXPECT_TRUE(reopener.waiting());
    clock.advance_to(13'500);
    EXPECT_TRUE(reopened_at.empty());
    port.add_device("/dev/fake1");
    locator.map[1] = "/dev/fake1";
    // The device is back at 13,500 ms; the bounds below allow at most 1,000 ms from its return to
    // the reopen.
    clock.advance_to(16'000);
    ASSERT_EQ(reopened_at.size(), 1u);
    // At the first look after the device came back: at most a second later.
    EXPECT_GT(reopened_at[0], 13'500);
    EXPECT_LE(reopened_at[0], 14'500);
    EXPECT_TRUE(comm.is_open());
    EXPECT_EQ(port.open_device(), "/dev/fake1");
    EXPECT_EQ(port.settings().baud, 4800);
    EXPECT_TRUE(port.dtr());
    EXPECT_FALSE(port.rts());
    EXPECT_FALSE(reopener.waiting()) << "it rests again once the port is open";
}

TEST_F(Reopen, AClosedPortByTheProgramIsNoUnplug) {
    // A close made by the program does not count as a loss: five simulated seconds later the
    // reopener is still not waiting.
    comm.close();
    clock.advance_by(5000);
    EXPECT_FALSE(reopener.waiting());
    EXPECT_FALSE(comm.is_open());
}

TEST_F(Reopen, TheUsersChoiceEndsTheWait) {
    port.remove_device("/dev/fake1");
    clock.advance_by(1);
    ASSERT_TRUE(reopener.waiting());
    // He chose COM 2 meanwhile.
    comm.set_port_number(2);
    ASSERT_EQ(comm.open(), OpenResult::ok);
    port.add_device("/dev/fake1");
    clock.advance_by(3000);
    EXPECT_FALSE(reopener.waiting());
    EXPECT_EQ(port.open_device(), "/dev/fake2");
    EXPECT_TRUE(reopened_at.empty());
}

TEST_F(Reopen, AnotherDeviceUnderTheSameNumberIsNotOpened) {
    port.remove_device("/dev/fake1");
    clock.advance_by(1);
    // COM 1 now maps to a different file; the reopener keeps waiting for the file it lost and does
    // not open /dev/fake9.
    locator.map[1] = "/dev/fake9";
    port.add_device("/dev/fake9");
    clock.advance_by(3000);
    EXPECT_FALSE(comm.is_open());
    EXPECT_TRUE(reopener.waiting());
    locator.map[1] = "/dev/fake1";
    port.add_device("/dev/fake1");
    clock.advance_by(1000);
    EXPECT_EQ(port.open_device(), "/dev/fake1");
    EXPECT_EQ(reopened_at.size(), 1u);
}

// Back, but refused (udev not yet done with its permissions): it says so and
// keeps looking.
TEST_F(Reopen, ARefusalIsReportedAndTheLookGoesOn) {
    port.remove_device("/dev/fake1");
    clock.advance_by(1);
    // Opens of this file now fail with denied; two seconds of looking must yield exactly two
    // reported refusals.
    port.add_denied_device("/dev/fake1");
    clock.advance_by(2000);
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0], OpenResult::denied);
    port.add_device("/dev/fake1");
    // Once the file opens normally, one more second is enough to reopen it, with a single reopened
    // event.
    clock.advance_by(1000);
    EXPECT_TRUE(comm.is_open());
    EXPECT_EQ(reopened_at.size(), 1u);
}

}  // namespace
}  // namespace velko::test
