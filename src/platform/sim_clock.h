#pragma once
// Simulated time for tests: time moves only when the test advances it; due
// timer ticks then fire in order, so a 57-second wait runs in microseconds
// and exactly.
#include <vector>

#include "platform/clock.h"

namespace velko {

class SimClock : public Clock {
  public:
    SimClock() = default;
    ~SimClock() override;

    std::int64_t now_ms() const override { return now_; }
    std::unique_ptr<Timer> make_timer(int interval_ms, std::function<void()> on_tick) override;

    // Fires every tick due up to now + ms, in time order, and leaves the clock there.
    void advance_by(std::int64_t ms);
    void advance_to(std::int64_t t);
    // Runs until done() holds or the limit passes; true when done() held.
    bool run_until(const std::function<bool()>& done, std::int64_t limit_ms);

  private:
    class SimTimer;
    friend class SimTimer;
    SimTimer* next_due() const;
    bool fire_one_due_by(std::int64_t t);

    std::int64_t now_ = 0;
    std::uint64_t sequence_ = 0;
    std::vector<SimTimer*> timers_;
};

}  // namespace velko
