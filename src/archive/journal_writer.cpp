/*
 * Appends entries to the archive journal, one write at a time. JournalWriter queues entries, and
 * flush hands a copy to write_journal_entries on a worker thread. That function takes the file
 * lock, reads the file's end for the last line and the next number, chains each entry to the line
 * before by SHA-256, and appends, or creates the journal when it is missing. written then drops
 * what went out and either writes the rest, retries later, or runs the callbacks waiting for an
 * empty queue.
 */
#include "archive/journal_writer.h"

#include <optional>
#include <system_error>
#include <utility>

#include "platform/file_io.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Most appends need only this much; end_of asks for the whole file when the tail holds neither an
// entry nor the column line.
constexpr std::size_t kTailBytes = 64 * 1024;

// Where the next entry goes: after `last_line`, numbered `next_number`.
struct JournalEnd {
    // The last line as it stands, readable or not, since the next entry's fingerprint covers
    // exactly that text.
    std::string last_line;
    unsigned long long next_number = 1;
    bool open_line = false;  // the file ends inside a line (a crash while writing)
    bool no_lines = false;   // an empty file
};

// From the end of the file (`whole`: all of it). nullopt: the end does not
// tell, more of the file is needed.
std::optional<JournalEnd> end_of(std::string_view data, bool whole) {
    JournalEnd end;
    end.open_line = !data.empty() && data.back() != '\n';
    std::vector<JournalLine> lines = journal_lines(data);
    // A tail begins inside a line, so its first line is not trusted.
    if (!whole && !lines.empty())
        lines.erase(lines.begin());  // begins somewhere inside a line
    if (lines.empty()) {
        if (!whole)
            return std::nullopt;
        end.no_lines = true;
        return end;
    }
    end.last_line = std::string(lines.back().text);
    const std::string header = journal_header();
    // Searching backward, the last readable entry gives the next number, 41 giving 42; meeting the
    // column line first means no entry follows it, so numbering starts at 1.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (auto e = parse_entry(it->text)) {
            end.next_number = e->number + 1;
            return end;
        }
        if (it->text == header)
            return end;
    }
    if (!whole)
        return std::nullopt;
    return end;
}

class Released {
  public:
    explicit Released(JournalLock& lock) : lock_(lock) {}
    ~Released() { lock_.release(); }

  private:
    JournalLock& lock_;
};

// Gives the entries numbers from `number` and each the SHA-256 of the line before, without line
// end: from 7 with two entries, entry 8 carries the fingerprint of entry 7's line.
std::string chained(std::vector<JournalEntry>& entries, unsigned long long number,
                    std::string previous_line, const Fingerprints& fingerprints) {
    std::string out;
    for (JournalEntry& e : entries) {
        e.number = number++;
        e.previous_sha = fingerprints.sha256_hex(previous_line);
        previous_line = format_entry(e);
        out += previous_line;
        out += kJournalLineEnd;
    }
    return out;
}

}  // namespace

JournalWriteResult write_journal_entries(FileWriter& files, const Fingerprints& fingerprints,
                                         JournalLock& lock, const fs::path& folder,
                                         std::vector<JournalEntry> entries,
                                         const JournalEntry& created, bool known,
                                         std::int64_t now_ms) {
    JournalWriteResult result;
    // Counted before a created entry is put in front, so the result tells how many of the caller's
    // entries went out.
    const std::size_t count = entries.size();
    const JournalLock::Result l = lock.try_take(folder / kJournalLockName, now_ms);
    if (l.outcome == JournalLock::Outcome::busy)
        return {JournalWriteResult::busy, {}, 0, false};
    if (l.outcome == JournalLock::Outcome::failed)
        return {JournalWriteResult::failed, l.error, 0, false};
    Released released(lock);

    const fs::path path = folder / kJournalName;
    // A journal begun anew says why, when one was there before.
    auto begin_with_created = [&](const char* why) {
        JournalEntry c = created;
        if (known)
            c.note += why;
        if (!entries.empty() && c.time.empty())
            c.time = entries.front().time;
        entries.insert(entries.begin(), std::move(c));
    };
    std::optional<FileTail> tail = read_file_tail(path, kTailBytes);
    if (!tail) {
        std::error_code ec;
        // A journal that exists but cannot be read, or whose existence cannot be checked, is never
        // written over.
        if (fs::exists(path, ec) || ec)
            return {JournalWriteResult::failed,
                    ec ? ec.message() : std::string("Das Journal kann nicht gelesen werden"), 0,
                    false};
        begin_with_created("; das Journal fehlte und wurde neu angelegt");
        const std::string header = journal_header();
        const std::string text = std::string(kJournalBom) + header + std::string(kJournalLineEnd) +
                                 chained(entries, 1, header, fingerprints);
        const CreateResult c = files.create_new(path, text);
        if (c.outcome == CreateResult::created)
            return {JournalWriteResult::written, {}, count, true};
        if (c.outcome == CreateResult::failed)
            return {JournalWriteResult::failed, c.error, 0, false};
        // Another PC made it just now: appended to below.
        entries.erase(entries.begin());
        // Read again with the created entry dropped; the rest are renumbered and relinked to its
        // end below.
        tail = read_file_tail(path, kTailBytes);
        if (!tail)
            return {JournalWriteResult::failed, "Das Journal kann nicht gelesen werden", 0, false};
    }

    bool whole = tail->size == tail->bytes.size();
    std::optional<JournalEnd> end = end_of(tail->bytes, whole);
    if (!end) {
        auto all = read_whole_file(path);
        if (!all)
            return {JournalWriteResult::failed, "Das Journal kann nicht gelesen werden", 0, false};
        whole = true;
        end = end_of(*all, true);
        tail->size = all->size();
    }
    std::string bytes;
    if (end->no_lines) {
        // An emptied journal begins anew, with its column line.
        if (tail->size == 0)
            bytes += kJournalBom;
        begin_with_created("; das Journal war leer");
        // The entries then link to the column line and start at 1; a byte-order mark goes only
        // into a file of zero bytes, not into one holding only the mark.
        end->last_line = journal_header();
        bytes += end->last_line;
        bytes += kJournalLineEnd;
    } else if (end->open_line) {
        // A line cut off by a crash is closed first; the first new entry's fingerprint still
        // covers its cut text.
        bytes += kJournalLineEnd;
    }
    bytes += chained(entries, end->next_number, end->last_line, fingerprints);

    const AppendResult a = files.append(path, bytes);
    if (a.outcome == AppendResult::appended)
        return {JournalWriteResult::written, {}, count, false};
    if (a.outcome == AppendResult::failed)
        return {JournalWriteResult::failed, a.error, 0, false};
    // A share that cannot reopen a file for writing: the journal is written
    // anew with the entries and put in the old one's place.
    auto all = read_whole_file(path);
    if (!all)
        return {JournalWriteResult::failed, a.error, 0, false};
    // The journal as read now, with the new bytes after it.
    const WriteResult w = files.replace(path, *all + bytes);
    if (!w.ok)
        return {JournalWriteResult::failed, w.error, 0, false};
    return {JournalWriteResult::written, {}, count, false};
}

// retry_ is one-shot: it stops itself before flushing, and written starts it again with the
// interval for the outcome.
JournalWriter::JournalWriter(Parts parts)
    : p_(std::move(parts)),
      lock_(p_.files, p_.me, p_.process_running),
      retry_(p_.clock.make_timer(busy_retry_ms, [this] {
          retry_->stop();
          flush();
      })) {}

// A write under way uses the lock and the writer: it ends first.
JournalWriter::~JournalWriter() {
    *alive_ = false;
    p_.clock.finish_off_thread();
}

void JournalWriter::add(JournalEntry e) {
    // Only queued; nothing is written before flush.
    e.host = p_.me.host;
    queue_.push_back(std::move(e));
}

void JournalWriter::flush() {
    if (queue_.empty() || folder_.empty())
        return;
    if (in_flight_)
        return;  // what waits then goes once this write is back
    retry_->stop();
    in_flight_ = true;
    // Copied, not taken: the entries stay queued until a write reports them, so a failed or busy
    // write sends the same entries again.
    std::vector<JournalEntry> entries(queue_.begin(), queue_.end());
    JournalEntry created;
    created.event = JournalEvent::created;
    created.host = p_.me.host;
    created.note = p_.created_note;
    auto result = std::make_shared<JournalWriteResult>();
    const std::int64_t now = p_.clock.now_ms();
    p_.clock.run_off_thread(
        [this, result, entries = std::move(entries), created = std::move(created), now,
         folder = folder_, known = found_]() mutable {
            *result = write_journal_entries(p_.files, p_.fingerprints, lock_, folder,
                                            std::move(entries), created, known, now);
        },
        [this, alive = alive_, result] {
            // Once the writer is destroyed, alive reads false and the result is dropped.
            if (*alive)
                written(*result);
        });
}

void JournalWriter::written(const JournalWriteResult& r) {
    in_flight_ = false;
    if (r.outcome == JournalWriteResult::written) {
        // Only as many as went out are dropped, so entries added meanwhile stay; the empty-queue
        // check covers a queue cleared by drop_waiting during the write.
        for (std::size_t i = 0; i < r.count && !queue_.empty(); ++i) queue_.pop_front();
        // From now on a journal found missing or empty is begun anew with its reason noted.
        found_ = true;
        const bool was_failing = !error_.empty();
        error_.clear();
        if (was_failing && events.recovered)
            events.recovered();
        if (!queue_.empty()) {
            flush();
            return;
        }
        auto then = std::move(when_written_);
        when_written_.clear();
        for (auto& t : then) t();
        return;
    }
    // A busy lock is no error: error_ stays and no event is raised.
    if (r.outcome == JournalWriteResult::busy) {
        retry_->set_interval_ms(busy_retry_ms);
        retry_->start();
        return;
    }
    // failed is raised only when the reason changes, so a failure repeated on each retry is
    // reported once.
    const bool news = r.error != error_;
    error_ = r.error;
    retry_->set_interval_ms(failure_retry_ms);
    retry_->start();
    if (news && events.failed)
        events.failed(error_);
}

void JournalWriter::when_written(std::function<void()> then) {
    if (idle()) {
        then();
        return;
    }
    when_written_.push_back(std::move(then));
    flush();
}

void JournalWriter::drop_waiting() {
    // Waiting callbacks are dropped unrun; a write under way still ends, and written then finds
    // the queue empty.
    queue_.clear();
    retry_->stop();
    when_written_.clear();
}

}  // namespace velko
