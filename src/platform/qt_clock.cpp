/*
 * Implements the clock with one process-wide QElapsedTimer for monotonic milliseconds, with
 * QTimer-based timers whose handler never runs inside itself, and with a single-thread pool whose
 * finished work sends its `done` callback to context_'s thread as a queued call.
 */
#include "platform/qt_clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace velko {
namespace {

QElapsedTimer& monotonic() {
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t;
}

class QtTimer : public Timer {
  public:
    QtTimer(int interval, std::function<void()> h) : handler_(std::move(h)) {
        timer_.setInterval(interval);
        timer_.setTimerType(Qt::PreciseTimer);
        // A tick that arrives while the handler still runs is dropped rather than nested, for
        // example one delivered by a modal dialog's event loop inside the handler.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (running_)
                return;
            running_ = true;
            handler_();
            running_ = false;
        });
    }
    void start() override {
        if (!timer_.isActive())
            timer_.start();
    }
    void stop() override { timer_.stop(); }
    bool is_active() const override { return timer_.isActive(); }
    int interval_ms() const override { return timer_.interval(); }
    void set_interval_ms(int ms) override {
        if (timer_.isActive())
            timer_.stop();
        timer_.setInterval(ms);
    }

  private:
    QTimer timer_;
    std::function<void()> handler_;
    bool running_ = false;
};

}  // namespace

QtClock::QtClock() {
    // Starts the monotonic timer here, so now_ms counts from the clock's creation and not from the
    // first call.
    monotonic();
    worker_.setMaxThreadCount(1);
    worker_.setExpiryTimeout(-1);
}

QtClock::~QtClock() {
    worker_.waitForDone();
}

void QtClock::run_off_thread(std::function<void()> work, std::function<void()> done) {
    worker_.start([this, work = std::move(work), done = std::move(done)]() mutable {
        work();
        QMetaObject::invokeMethod(&context_, std::move(done), Qt::QueuedConnection);
    });
}

std::int64_t QtClock::now_ms() const {
    return monotonic().elapsed();
}

std::unique_ptr<Timer> QtClock::make_timer(int interval_ms, std::function<void()> on_tick) {
    return std::make_unique<QtTimer>(interval_ms, std::move(on_tick));
}

}  // namespace velko
