/*
 * Drives an ArchiveCheck a step at a time: each step runs off the window's thread through the
 * clock, and its completion reports progress and asks for the next step, or, once step returns
 * false, drops the check and reports the findings. The shared alive flag and the comparison with
 * check_ keep a late completion from touching a destroyed or replaced run.
 */
#include "archive/archive_check_run.h"

#include <utility>

namespace velko {

ArchiveCheckRun::ArchiveCheckRun(Clock& clock, const Fingerprints& fingerprints)
    : clock_(clock), fingerprints_(fingerprints) {}

ArchiveCheckRun::~ArchiveCheckRun() {
    *alive_ = false;
    clock_.finish_off_thread();
}

void ArchiveCheckRun::start(std::filesystem::path folder) {
    // A second start while a check runs is ignored.
    if (check_)
        return;
    cancel_ = false;
    check_ = std::make_shared<ArchiveCheck>(fingerprints_, std::move(folder));
    next();
}

// Between two steps nothing runs on the worker: the check is the window's.
void ArchiveCheckRun::next() {
    // Cancelling reaches the check only between steps, so the step under way finishes first.
    if (cancel_)
        check_->cancel();
    // Shared because the worker writes it and the completion reads it.
    auto more = std::make_shared<bool>(false);
    clock_.run_off_thread([check = check_, more] { *more = check->step(); },
                          [this, alive = alive_, check = check_, more] {
                              if (!*alive || check != check_)
                                  return;
                              if (*more) {
                                  if (events.progress)
                                      events.progress(check->progress());
                                  next();
                                  return;
                              }
                              // Reset before finished, so that running() is false there and the
                              // handler may start again; the captured copy keeps the findings
                              // alive.
                              check_.reset();
                              if (events.finished)
                                  events.finished(check->findings());
                          });
}

}  // namespace velko
