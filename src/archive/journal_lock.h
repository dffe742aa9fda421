#pragma once
// The lock that lets several VELKO processes, on one PC or on several PCs
// sharing the archive folder, append to one journal in turn. It is a file
// created only if none exists ("velko-journal.lock"), which works on local
// disks and network shares of both systems alike, where locks of the system
// may be kept by each PC for itself. It holds the PC's name, the process and
// a token of its own. A lock whose process is gone on this PC is taken over
// at once; one of another PC when it has stood unchanged for
// stale_after_ms, far longer than any append holds it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/file_writer.h"

namespace velko {

inline constexpr std::string_view kJournalLockName = "velko-journal.lock";

class JournalLock {
  public:
    struct Identity {
        std::string host;
        std::uint64_t pid = 0;
    };
    enum class Outcome { held, busy, failed };
    struct Result {
        Outcome outcome = Outcome::failed;
        std::string error;  // the system's reason when failed
    };

    static constexpr std::int64_t stale_after_ms = 15'000;

    // `running` tells whether a process of this PC still runs.
    JournalLock(FileWriter& files, Identity me, std::function<bool(std::uint64_t)> running);

    // One attempt, without waiting; `now_ms` tells how long another's lock
    // has stood unchanged.
    Result try_take(const std::filesystem::path& lock, std::int64_t now_ms);
    // Removes the lock, unless it is no longer ours.
    void release();

  private:
    bool abandoned(const std::string& content, std::int64_t now_ms);
    bool take_over(const std::filesystem::path& lock, const std::string& content);

    FileWriter& files_;
    Identity me_;
    std::function<bool(std::uint64_t)> running_;
    std::uint64_t takes_ = 0;
    std::filesystem::path held_;  // empty: not held
    std::string content_;         // ours, while held
    std::string seen_;            // another's lock as last seen
    std::int64_t seen_since_ms_ = 0;
    bool seen_valid_ = false;
};

}  // namespace velko
