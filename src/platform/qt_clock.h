#pragma once
// The clock of the running program: Qt timers and the Qt event loop.
#include "platform/clock.h"

namespace velko {

class QtClock : public Clock {
  public:
    QtClock();
    std::int64_t now_ms() const override;
    std::unique_ptr<Timer> make_timer(int interval_ms, std::function<void()> on_tick) override;
    void do_events() override;
    void wait_until(const std::function<bool()>& done) override;
    // Ends every running wait; the program is going down.
    void stop_waiting() { stopping_ = true; }

  private:
    bool stopping_ = false;
};

}  // namespace velko
