#pragma once
// The files that were in the archive folder before its journal: each gets
// an "übernommen" entry with its fingerprints and what identification finds
// in it. The folder is read and the files are fingerprinted off the window's
// thread, a few hundred per step; the window records each step's files. An
// adoption cut short (the program ended) goes on at the next start, with the
// files the journal does not know yet.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_record.h"
#include "platform/clock.h"
#include "platform/sha256.h"

namespace velko {

class Adoption {
  public:
    struct Progress {
        std::size_t done = 0, total = 0;
        std::size_t unreadable = 0;
    };
    struct Events {
        std::function<void(const Progress&)> progress;  // after each step
        std::function<void(const Progress&)> finished;  // the adoption is in the journal
    };

    static constexpr std::size_t files_per_step = 512;
    static constexpr std::size_t steps_per_flush = 8;

    Adoption(Clock& clock, const Fingerprints& fingerprints, ArchiveRecord& record);
    ~Adoption();
    Adoption(const Adoption&) = delete;
    Adoption& operator=(const Adoption&) = delete;

    // `search_terms` identify machines whose printouts name none.
    void start(std::vector<std::string> search_terms);
    // No further step; what was adopted stays, the rest follows next time.
    void stop();
    bool running() const { return running_; }
    const Progress& progress() const { return progress_; }

    Events events;

  private:
    struct Found {
        std::string name;
        bool readable = false;
        PrintoutFingerprint fingerprint;
        Identification id;
    };
    void listed(std::vector<std::string> names);
    void next_step();
    void step_done(std::vector<Found> found);

    Clock& clock_;
    const Fingerprints& fingerprints_;
    ArchiveRecord& record_;
    std::vector<std::string> search_terms_;
    std::vector<std::string> names_;
    std::size_t next_ = 0;
    std::size_t steps_ = 0;
    bool running_ = false;
    Progress progress_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velko
