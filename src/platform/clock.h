#pragma once
// One clock service for the whole program: every timer goes through it, so
// tests run the same code in simulated time. A wait is a state of the object
// that waits, resumed by a tick: nothing here blocks.
#include <cstdint>
#include <functional>
#include <memory>

namespace velko {

class Timer {
  public:
    virtual ~Timer() = default;
    // Starting a running timer changes nothing (its phase stays).
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool is_active() const = 0;
    virtual int interval_ms() const = 0;
    // Stops the timer; the new interval counts from the next start.
    virtual void set_interval_ms(int ms) = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t now_ms() const = 0;
    // A stopped timer; its handler never runs again while a tick of it is still running.
    virtual std::unique_ptr<Timer> make_timer(int interval_ms, std::function<void()> on_tick) = 0;
    // Runs `work` where it cannot hold up the window (it must touch nothing
    // the window's thread uses), then `done` on the window's thread. Works
    // run one after the other, in order. Simulated time runs both at once, in
    // this call, so that tests stay exact.
    virtual void run_off_thread(std::function<void()> work, std::function<void()> done) {
        work();
        done();
    }
    // Returns once no work runs any more (a sync under way is finished), for
    // the owner of what a work uses, as it goes.
    virtual void finish_off_thread() {}
};

}  // namespace velko
