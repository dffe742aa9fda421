#include "archive/journal_lock.h"

#include <random>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/file_io.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "VELKO-Journalsperre";

struct Owner {
    std::string host;
    std::uint64_t pid = 0;
    bool valid = false;
};

Owner owner_of(const std::string& content) {
    std::istringstream in(content);
    std::string magic, host, pid;
    Owner o;
    if (!std::getline(in, magic) || magic != kMagic || !std::getline(in, host) ||
        !std::getline(in, pid))
        return o;
    try {
        std::size_t used = 0;
        o.pid = std::stoull(pid, &used);
        o.valid = used == pid.size();
    } catch (const std::exception&) {
        return o;
    }
    o.host = host;
    return o;
}

std::string random_token() {
    std::random_device r;
    std::ostringstream out;
    out << std::hex << r() << r();
    return out.str();
}

}  // namespace

JournalLock::JournalLock(FileWriter& files, Identity me, std::function<bool(std::uint64_t)> running)
    : files_(files), me_(std::move(me)), running_(std::move(running)) {}

JournalLock::Result JournalLock::try_take(const fs::path& lock, std::int64_t now_ms) {
    // Two tries: the second after taking over an abandoned lock.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string content = std::string(kMagic) + "\n" + me_.host + "\n" +
                              std::to_string(me_.pid) + "\n" + std::to_string(++takes_) + "-" +
                              random_token() + "\n";
        const CreateResult r = files_.create_exclusive(lock, content);
        if (r.outcome == CreateResult::created) {
            held_ = lock;
            content_ = std::move(content);
            seen_valid_ = false;
            return {Outcome::held, {}};
        }
        if (r.outcome == CreateResult::failed)
            return {Outcome::failed, r.error};
        const auto theirs = read_whole_file(lock);
        if (!theirs)
            return {Outcome::busy, {}};  // released just now: the next try takes it
        if (!abandoned(*theirs, now_ms) || !take_over(lock, *theirs))
            return {Outcome::busy, {}};
    }
    return {Outcome::busy, {}};
}

bool JournalLock::abandoned(const std::string& content, std::int64_t now_ms) {
    const Owner o = owner_of(content);
    // This PC knows its own processes; a lock of this very process is left
    // from an attempt that could not remove it.
    if (o.valid && o.host == me_.host && (o.pid == me_.pid || !running_(o.pid)))
        return true;
    if (!seen_valid_ || content != seen_) {
        seen_ = content;
        seen_since_ms_ = now_ms;
        seen_valid_ = true;
        return false;
    }
    return now_ms - seen_since_ms_ >= stale_after_ms;
}

// The lock is moved aside under a name of our own before it goes, so that of
// two processes taking over the same lock only one removes it; should it be
// another lock by then, it is put back.
bool JournalLock::take_over(const fs::path& lock, const std::string& content) {
    fs::path aside = lock;
    aside += "." + std::to_string(me_.pid) + "-" + random_token();
    std::error_code ec;
    fs::rename(lock, aside, ec);
    if (ec)
        return false;
    const auto moved = read_whole_file(aside);
    if (moved && *moved == content) {
        fs::remove(aside, ec);
        seen_valid_ = false;
        return true;
    }
    if (files_.rename_no_replace(aside, lock).outcome != CreateResult::created)
        fs::remove(aside, ec);
    return false;
}

void JournalLock::release() {
    if (held_.empty())
        return;
    const fs::path lock = std::exchange(held_, {});
    const auto now = read_whole_file(lock);
    std::error_code ec;
    if (now && *now == content_)
        fs::remove(lock, ec);
    content_.clear();
}

}  // namespace velko
