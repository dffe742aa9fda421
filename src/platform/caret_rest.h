#pragma once
// The text caret stops blinking some seconds after the last key or click and
// then stays shown, as the Windows and GNOME desktops do it; the next key,
// click or focus change lets it blink again. While it blinks, the window
// repaints twice a second; at rest nothing of the window wakes but what the
// program itself waits for.
#include <QObject>
#include <memory>

#include "platform/clock.h"

namespace velko {

class CaretRest : public QObject {
  public:
    explicit CaretRest(Clock& clock, int rest_after_ms = 10'000);
    ~CaretRest() override;

    bool resting() const { return resting_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void wake();
    void rest();

    int flash_ms_;  // the desktop's blink period
    bool resting_ = false;
    std::unique_ptr<Timer> timer_;
};

}  // namespace velko
