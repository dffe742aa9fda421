#pragma once
// One device operation at a time on the one link: a request made while
// another runs waits its turn, so two operations never mix their commands
// and answers. The link is the port's reader while an operation runs.
#include <deque>
#include <functional>

#include "device/device_link.h"
#include "serial/port_reader.h"

namespace velko {

class DeviceJobs {
  public:
    using Done = std::function<void()>;
    // A job runs its steps and calls `done` at its end.
    using Job = std::function<void(Done done)>;

    DeviceJobs(DeviceLink& link, ReceivedBytes& receive) : link_(link), receive_(receive) {}

    void enqueue(Job job);
    // A job that ends a held stream (a cancel): it runs next, hold or not.
    void enqueue_first(Job job);
    bool busy() const { return running_; }
    // While a stream comes in (a download, a reconstruction, a read-out
    // through the device) the line is the receive path's: jobs wait.
    void hold();
    void release();
    bool held() const { return held_; }
    // The bytes that came after the job's last command start a stream: they
    // go to the receive path instead of being dropped with the answer.
    void hand_over_at_end() { hand_over_ = true; }
    // Device mode ends: what waits is dropped, what runs is stopped.
    void clear();

    std::function<void(bool busy)> busy_changed;
    // Before a job takes the line: bytes nobody asked for are dropped.
    std::function<void()> before_job;

  private:
    void run_next();
    void finished(unsigned generation);

    DeviceLink& link_;
    ReceivedBytes& receive_;
    std::deque<Job> waiting_;
    bool running_ = false;
    bool hand_over_ = false;
    bool held_ = false;
    bool first_despite_hold_ = false;
    unsigned generation_ = 0;
};

}  // namespace velko
