#pragma once
// The clock of the running program: Qt timers.
#include "platform/clock.h"

namespace velko {

class QtClock : public Clock {
  public:
    QtClock();
    std::int64_t now_ms() const override;
    std::unique_ptr<Timer> make_timer(int interval_ms, std::function<void()> on_tick) override;
};

}  // namespace velko
