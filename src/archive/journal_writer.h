#pragma once
// Appends entries to the archive journal, in turn with every other VELKO
// that writes into the same folder: under the journal's lock the last line
// is read, each new entry numbered after it and chained to it, and all that
// wait are appended at once and put on the disk. The disk work runs off the
// window's thread; a lock held by another is tried again in 50 ms, a failing
// disk every ten seconds. Where a share cannot append to a file that exists,
// the journal is written anew beside it and put in its place.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/journal_format.h"
#include "archive/journal_lock.h"
#include "platform/clock.h"
#include "platform/file_writer.h"
#include "platform/sha256.h"

namespace velko {

struct JournalWriteResult {
    enum Outcome { written, busy, failed } outcome = failed;
    std::string error;
    std::size_t count = 0;  // entries written
    bool created = false;   // the journal was made by this write
};

// One write, as the worker does it: `entries` with their number and chain
// still to be given. A journal made here begins with `created`; `known`: one
// was there before, and the new one says it is missing or was empty.
JournalWriteResult write_journal_entries(FileWriter& files, const Fingerprints& fingerprints,
                                         JournalLock& lock, const std::filesystem::path& folder,
                                         std::vector<JournalEntry> entries,
                                         const JournalEntry& created, bool known,
                                         std::int64_t now_ms);

class JournalWriter {
  public:
    struct Parts {
        Clock& clock;
        FileWriter& files;
        const Fingerprints& fingerprints;
        JournalLock::Identity me;
        std::function<bool(std::uint64_t)> process_running;
        std::string created_note;  // the "angelegt" entry's note: the program and version
    };
    struct Events {
        // The journal cannot be written; the entries wait and are tried again.
        std::function<void(const std::string& error)> failed;
        // Written again after a failure.
        std::function<void()> recovered;
    };

    static constexpr int busy_retry_ms = 50;
    static constexpr int failure_retry_ms = 10'000;

    explicit JournalWriter(Parts parts);
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    void set_folder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& folder() const { return folder_; }
    // The journal was there when the folder was read: one made anew later says it.
    void set_found(bool found) { found_ = found; }

    // Queued; `host` is filled in, number and chain when written.
    void add(JournalEntry e);
    // Starts writing what waits, unless a write runs (then it follows).
    void flush();
    std::size_t waiting() const { return queue_.size(); }
    bool idle() const { return queue_.empty() && !in_flight_; }
    const std::string& last_error() const { return error_; }
    // `then` runs once nothing waits (at once when nothing does).
    void when_written(std::function<void()> then);
    // Gives up what waits (the user ends without it).
    void drop_waiting();

    Events events;

  private:
    void written(const JournalWriteResult& r);

    Parts p_;
    std::filesystem::path folder_;
    JournalLock lock_;
    std::deque<JournalEntry> queue_;
    bool in_flight_ = false;
    bool found_ = false;
    std::string error_;
    std::unique_ptr<Timer> retry_;
    std::vector<std::function<void()>> when_written_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velko
