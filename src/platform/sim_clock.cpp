/*
 * Runs simulated timers against one integer clock that moves only through advance_by, advance_to
 * and run_until. make_timer lists each timer in timers_, and a timer takes itself off that list
 * when destroyed. Advancing repeatedly fires the earliest active timer that is due by the target,
 * first moving now_ to its due time. When two timers are due together, the one started earlier
 * goes first, by the sequence number that start assigns.
 */
#include "platform/sim_clock.h"

#include <algorithm>

namespace velko {

class SimClock::SimTimer : public Timer {
  public:
    SimTimer(SimClock& c, int interval, std::function<void()> h)
        : clock_(c), interval_(interval), handler_(std::move(h)) {}
    ~SimTimer() override {
        auto& v = clock_.timers_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    void start() override {
        if (active_)
            return;
        active_ = true;
        // The first tick comes one interval after start; a timer started at 1000 with an interval
        // of 250 is due at 1250, then at 1500 after it fires.
        due_ = clock_.now_ + interval_;
        order_ = ++clock_.sequence_;
    }
    void stop() override { active_ = false; }
    bool is_active() const override { return active_; }
    int interval_ms() const override { return interval_; }
    void set_interval_ms(int ms) override {
        // Changing the interval stops the timer, so start must be called again to run it.
        active_ = false;
        interval_ = ms;
    }

    void fire() {
        // due_ moves on before the handler runs, so a handler that advances the clock sees this
        // timer due one interval later.
        due_ += interval_;
        // A tick that falls due while the handler still runs is skipped, as a
        // window timer does not re-enter its own handler.
        if (running_)
            return;
        running_ = true;
        try {
            handler_();
        } catch (...) {
            // running_ is cleared before the rethrow so that a throwing handler does not leave
            // next_due skipping this timer for good.
            running_ = false;
            throw;
        }
        running_ = false;
    }

    SimClock& clock_;
    int interval_;
    std::function<void()> handler_;
    bool active_ = false;
    bool running_ = false;
    std::int64_t due_ = 0;
    std::uint64_t order_ = 0;
};

SimClock::~SimClock() = default;

std::unique_ptr<Timer> SimClock::make_timer(int interval_ms, std::function<void()> on_tick) {
    auto t = std::make_unique<SimTimer>(*this, interval_ms, std::move(on_tick));
    timers_.push_back(t.get());
    return t;
}

SimClock::SimTimer* SimClock::next_due() const {
    SimTimer* best = nullptr;
    for (SimTimer* t : timers_) {
        if (!t->active_ || t->running_)
            continue;
        if (!best || t->due_ < best->due_ || (t->due_ == best->due_ && t->order_ < best->order_))
            best = t;
    }
    return best;
}

bool SimClock::fire_one_due_by(std::int64_t t) {
    SimTimer* next = next_due();
    if (!next || next->due_ > t)
        return false;
    // now_ only ever rises, so time never moves backwards to an earlier due time.
    now_ = std::max(now_, next->due_);
    next->fire();
    return true;
}

void SimClock::advance_to(std::int64_t t) {
    // Handlers may start, stop or destroy timers, so the earliest due timer is looked up afresh on
    // each round.
    while (fire_one_due_by(t)) {
    }
    now_ = std::max(now_, t);
}

void SimClock::advance_by(std::int64_t ms) {
    advance_to(now_ + ms);
}

bool SimClock::run_until(const std::function<bool()>& done, std::int64_t limit_ms) {
    const std::int64_t limit = now_ + limit_ms;
    while (!done()) {
        if (!fire_one_due_by(limit)) {
            // When nothing more is due by the limit, time jumps to the limit and done() gets one
            // last check.
            now_ = std::max(now_, limit);
            return done();
        }
    }
    return true;
}

}  // namespace velko
