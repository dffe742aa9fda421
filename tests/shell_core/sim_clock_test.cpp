/*
 * Checks SimClock, a simulated clock whose timers fire only while time is advanced. make_timer
 * takes a period in ms and a handler, and start and stop switch the timer. advance_by fires every
 * due tick in time order. wait_until runs the timers until a condition holds and throws
 * SimClockStuck when it cannot.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim_clock.h"

namespace velko {
namespace {

TEST(SimClock, TicksFireInTimeOrderAndOnlyWhileRunning) {
    SimClock c;
    std::vector<std::pair<char, std::int64_t>> log;
    auto fast = c.make_timer(50, [&] { log.push_back({'f', c.now_ms()}); });
    auto slow = c.make_timer(120, [&] { log.push_back({'s', c.now_ms()}); });
    fast->start();
    slow->start();
    c.advance_by(150);
    fast->stop();
    c.advance_by(100);
    std::vector<std::pair<char, std::int64_t>> want = {
        {'f', 50}, {'f', 100}, {'s', 120}, {'f', 150}, {'s', 240}};
    EXPECT_EQ(log, want);
    EXPECT_EQ(c.now_ms(), 250);
}

// Starting again at 400 ms keeps the tick at 500 ms. Had the phase been reset, the next tick would
// come at 900 ms and none would have fired.
TEST(SimClock, StartingARunningTimerKeepsItsPhase) {
    SimClock c;
    int ticks = 0;
    auto t = c.make_timer(500, [&] { ++ticks; });
    t->start();
    c.advance_by(400);
    t->start();
    c.advance_by(100);
    EXPECT_EQ(ticks, 1);
}

// The counter gains 0.5 per 500 ms tick and must exceed 4.0, so it takes nine ticks, which is 4500
// ms.
TEST(SimClock, WaitRunsTimersUntilTheConditionHolds) {
    SimClock c;
    double counter = 0;
    auto t = c.make_timer(500, [&] { counter += 0.5; });
    t->start();
    c.wait_until([&] { return counter > 4.0; });
    EXPECT_EQ(c.now_ms(), 4500);
}

// While the first outer tick waits for three counting ticks, outer's own due ticks do not run
// inside it, so the depth never passes 1. They come later, which gives more than one tick.
TEST(SimClock, AHandlerIsNotReEnteredByAWaitInsideIt) {
    SimClock c;
    int depth = 0, max_depth = 0, ticks = 0;
    double counter = 0;
    auto counting = c.make_timer(100, [&] { counter += 1; });
    std::unique_ptr<Timer> outer;
    outer = c.make_timer(50, [&] {
        ++ticks;
        max_depth = std::max(max_depth, ++depth);
        if (ticks == 1)
            c.wait_until([&] { return counter >= 3; });
        --depth;
    });
    counting->start();
    outer->start();
    c.advance_by(600);
    EXPECT_EQ(max_depth, 1);
    EXPECT_GT(ticks, 1);
}

TEST(SimClock, AWaitThatCanNeverEndIsReported) {
    SimClock c;
    // With no timers nothing can change, so the wait throws at once. The clock made with 1000
    // throws too, even though its running timer keeps ticking.
    EXPECT_THROW(c.wait_until([] { return false; }), SimClockStuck);
    SimClock limited(1000);
    auto t = limited.make_timer(100, [] {});
    t->start();
    EXPECT_THROW(limited.wait_until([] { return false; }), SimClockStuck);
}

}  // namespace
}  // namespace velko
