/*
 * Runs device jobs one at a time on the link: enqueue starts one at once only when nothing runs
 * and no hold is set, and each finished job starts the next. A job takes the line and gets a done
 * callback tagged with a fresh generation number, so clear, by raising the generation, makes any
 * later done from a stopped job do nothing.
 */
#include "device/device_jobs.h"

#include <utility>

namespace velko {

void DeviceJobs::enqueue(Job job) {
    waiting_.push_back(std::move(job));
    if (!running_ && !held_)
        run_next();
}

void DeviceJobs::enqueue_first(Job job) {
    waiting_.push_front(std::move(job));
    // Lets finished start this job even while held; run_next resets the flag as the job starts.
    first_despite_hold_ = true;
    if (!running_)
        run_next();
}

void DeviceJobs::hold() {
    held_ = true;
    if (!running_ && busy_changed)
        busy_changed(false);
}

void DeviceJobs::release() {
    if (!held_)
        return;
    held_ = false;
    if (running_)
        return;
    if (!waiting_.empty())
        run_next();
    else if (busy_changed)
        busy_changed(false);  // the controls look again: the line is free
}

void DeviceJobs::run_next() {
    if (waiting_.empty()) {
        if (busy_changed)
            busy_changed(false);
        return;
    }
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    first_despite_hold_ = false;
    const bool was_running = running_;
    running_ = true;
    hand_over_ = false;
    if (!was_running && busy_changed)
        busy_changed(true);
    if (before_job)
        before_job();
    link_.take_line();
    const unsigned generation = ++generation_;
    job([this, generation] { finished(generation); });
}

void DeviceJobs::finished(unsigned generation) {
    // A job cleared meanwhile does not end the next one.
    if (generation != generation_ || !running_)
        return;
    link_.release_line(receive_, hand_over_);
    running_ = false;
    if (waiting_.empty() || (held_ && !first_despite_hold_)) {
        if (busy_changed)
            busy_changed(false);
        return;
    }
    // Set again before run_next so it sees a running queue and busy_changed(true) is not told
    // between two jobs.
    running_ = true;
    run_next();
}

void DeviceJobs::clear() {
    waiting_.clear();
    held_ = false;
    first_despite_hold_ = false;
    link_.stop();
    if (running_) {
        ++generation_;
        running_ = false;
        link_.release_line(receive_, false);
        if (busy_changed)
            busy_changed(false);
    }
}

}  // namespace velko
