/*
 * Tests of SimClock, whose virtual time moves only through advance_by: timers from make_timer fire
 * their callbacks as that time passes their due points. The cases check firing order, restarts,
 * changed intervals and callbacks that advance the clock themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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
    // fast fires every 50 ms until it is stopped at 150; slow fires at 120 and, alone after that,
    // at 240; the clock ends at 150 + 100.
    std::vector<std::pair<char, std::int64_t>> want = {
        {'f', 50}, {'f', 100}, {'s', 120}, {'f', 150}, {'s', 240}};
    EXPECT_EQ(log, want);
    EXPECT_EQ(c.now_ms(), 250);
}

TEST(SimClock, StartingARunningTimerKeepsItsPhase) {
    SimClock c;
    int ticks = 0;
    auto t = c.make_timer(500, [&] { ++ticks; });
    t->start();
    c.advance_by(400);
    // The restart at 400 keeps the due time at 500, so the next 100 ms reach exactly one tick.
    t->start();
    c.advance_by(100);
    EXPECT_EQ(ticks, 1);
}

// A modal dialog runs the event loop inside a handler: other timers go on,
// the handler's own timer does not fire into itself.
TEST(SimClock, AdvancingInsideAHandlerRunsTheOthersButNotItself) {
    SimClock c;
    int depth = 0, max_depth = 0, ticks = 0, others = 0;
    auto other = c.make_timer(100, [&] { ++others; });
    std::unique_ptr<Timer> outer;
    outer = c.make_timer(50, [&] {
        ++ticks;
        max_depth = std::max(max_depth, ++depth);
        if (ticks == 1)
            c.advance_by(300);
        --depth;
    });
    other->start();
    outer->start();
    c.advance_by(600);
    EXPECT_EQ(max_depth, 1);
    // other fires every 100 ms up to 600, six times, including during the nested advance.
    EXPECT_EQ(others, 6);
    EXPECT_GT(ticks, 1);
}

TEST(SimClock, ANewIntervalCountsFromTheNextStart) {
    SimClock c;
    std::vector<std::int64_t> at;
    std::unique_ptr<Timer> t;
    t = c.make_timer(0, [&] {
        at.push_back(c.now_ms());
        t->set_interval_ms(70);
        if (at.size() < 3)
            t->start();
    });
    c.advance_by(10);
    EXPECT_TRUE(at.empty());
    t->start();
    c.advance_by(500);
    EXPECT_EQ(at, (std::vector<std::int64_t>{10, 80, 150}));
    EXPECT_FALSE(t->is_active());
}

}  // namespace
}  // namespace velko
