#pragma once
// "Archiv prüfen" while the window goes on: the check runs off the window's
// thread a step at a time, says how far it is after each step and stops
// after the step under way when cancelled.
#include <filesystem>
#include <functional>
#include <memory>

#include "archive/archive_check.h"
#include "platform/clock.h"
#include "platform/sha256.h"

namespace velko {

class ArchiveCheckRun {
  public:
    struct Events {
        std::function<void(const ArchiveCheck::Progress&)> progress;
        std::function<void(const CheckFindings&)> finished;
    };

    ArchiveCheckRun(Clock& clock, const Fingerprints& fingerprints);
    ~ArchiveCheckRun();
    ArchiveCheckRun(const ArchiveCheckRun&) = delete;
    ArchiveCheckRun& operator=(const ArchiveCheckRun&) = delete;

    void start(std::filesystem::path folder);
    void cancel() { cancel_ = true; }
    bool running() const { return static_cast<bool>(check_); }

    Events events;

  private:
    void next();

    Clock& clock_;
    const Fingerprints& fingerprints_;
    std::shared_ptr<ArchiveCheck> check_;
    bool cancel_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velko
