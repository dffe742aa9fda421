#pragma once
// The clock of the running program: Qt timers.
#include <QObject>
#include <QThreadPool>

#include "platform/clock.h"

namespace velko {

class QtClock : public Clock {
  public:
    QtClock();
    // Waits for a work still running: a sync under way is finished.
    ~QtClock() override;
    std::int64_t now_ms() const override;
    std::unique_ptr<Timer> make_timer(int interval_ms, std::function<void()> on_tick) override;
    // One worker thread, so works keep their order.
    void run_off_thread(std::function<void()> work, std::function<void()> done) override;
    void finish_off_thread() override { worker_.waitForDone(); }

  private:
    QThreadPool worker_;
    QObject context_;  // `done` runs in its thread; dropped once the clock is gone
};

}  // namespace velko
