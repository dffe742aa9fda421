#include "archive/printout_store.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

#include "archive/file_names.h"
#include "archive/printout_file.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view txt = ".txt";

std::string_view stem_of(std::string_view name) {
    return name.ends_with(txt) ? name.substr(0, name.size() - txt.size()) : name;
}

// The store is where names meet the disk, so it does not rely on every
// caller having built its name with name_stem: a name stays in the folder.
std::string tidy_name(const std::string& wanted) {
    std::string stem(stem_of(wanted));
    if (stem.empty())
        stem = name_fallback;
    return safe_file_name(stem + std::string(txt));
}

// Clears a flag on every way out, also when an event handler throws.
class Busy {
  public:
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }

  private:
    bool& flag_;
};

}  // namespace

PrintoutStore::PrintoutStore(Clock& clock, FileWriter& files, fs::path folder)
    : clock_(clock),
      files_(files),
      folder_(std::move(folder)),
      retry_timer_(clock.make_timer(retry_interval_ms, [this] { retry_unsaved(); })),
      record_timer_(clock.make_timer(1, [this] { record_step(); })) {}

// The writer a sync uses may go right after the store: the sync ends first.
PrintoutStore::~PrintoutStore() {
    *alive_ = false;
    clock_.finish_off_thread();
}

fs::path PrintoutStore::path_of(const std::string& name) const {
    return folder_ / path_from_utf8(cp1252_to_utf8(name));
}

PrintoutStore::Written PrintoutStore::write_new(const std::string& wanted_name,
                                                const std::string& bytes, Naming naming,
                                                bool pending) {
    // Names that create_new found taken although the test said free: a file
    // that appeared meanwhile, or one the test could not see.
    std::set<std::string> refused;
    // The name search ends on a free name and it is asked once more below:
    // one look at the disk is enough for both.
    std::string last_free;
    const ExistsFn exists = [&](const std::string& name) {
        if (refused.count(name))
            return true;
        if (name == last_free)
            return false;
        std::error_code ec;
        const bool taken = fs::exists(path_of(name), ec);  // a failing test counts as free
        if (!taken)
            last_free = name;
        return taken;
    };
    std::string stem(stem_of(wanted_name));
    Written w;
    // Only names handed to create_new count as tries; going one level down
    // is bounded as well, for a folder whose name test says "taken" to all.
    int tries = 0;
    for (int levels = 0; tries < max_name_attempts && levels < max_name_attempts;) {
        int counter = 0;
        const std::string name =
            naming == Naming::printout
                ? unique_printout_name(stem, exists)
                : unique_reconstruction_name(stem, exists, batch_start(stem), counter);
        if (exists(name)) {
            // Every counter name of the stem is taken: count on below the last one.
            batch_taken(naming, stem, counter);
            stem = stem_of(name);
            ++levels;
            continue;
        }
        ++tries;
        w.tried = name;
        const CreateResult r = pending ? files_.create_new_pending(path_of(name), bytes)
                                       : files_.create_new(path_of(name), bytes);
        if (r.outcome == CreateResult::created) {
            batch_taken(naming, stem, counter);
            w.name = name;
            return w;
        }
        if (r.outcome == CreateResult::failed) {
            w.error = r.error;
            return w;
        }
        refused.insert(name);
        batch_taken(naming, stem, counter);
    }
    w.error = "Kein freier Dateiname nach " + std::to_string(max_name_attempts) +
              " Versuchen für \"" + cp1252_to_utf8(wanted_name) + "\"";
    return w;
}

std::string PrintoutStore::store(const std::string& wanted_name, std::string_view text,
                                 Naming naming, const PrintoutOrigin& origin) {
    const std::string wanted = tidy_name(wanted_name);
    std::string bytes = stored_printout(text, store_scrambled);
    const std::size_t index = batch_calls_;
    if (batch_depth_ > 0)
        ++batch_calls_;
    const bool pending = batch_depth_ > 0 && again_;
    Written w = write_new(wanted, bytes, naming, pending);
    if (w.name.empty()) {
        const std::string tried = w.tried.empty() ? wanted : w.tried;
        keep(Kept{next_id_++, tried, std::move(bytes), wanted, naming, origin, {}}, w.error);
        return {};
    }
    // Worked out now, a step at a time, for the record at the batch's end.
    PrintoutFingerprint fp;
    if (record_)
        fp = record_->fingerprint(bytes, text);
    if (pending) {
        // Recorded once the batch is on the disk: a failed sync takes the files away.
        pending_.push_back({w.name, wanted, naming, index, std::move(fp), origin});
        // Made now, a step at a time: a whole card's paths at the end of the
        // batch would hold up the window for a moment of its own.
        pending_paths_.push_back(path_of(w.name));
    } else if (record_) {
        const std::string copy = recorded(w.name, fp, origin);
        if (batch_depth_ > 0)
            batch_copies_ += copy.empty() ? 0 : 1;
        else
            last_copy_of_ = copy;
    }
    if (batch_depth_ > 0)
        batch_names_.push_back(w.name);
    else if (events.stored)
        events.stored(w.name);
    return w.name;
}

std::string PrintoutStore::recorded(const std::string& name, const PrintoutFingerprint& fp,
                                    const PrintoutOrigin& origin) {
    if (!record_)
        return {};
    return utf8_to_cp1252(record_->stored(cp1252_to_utf8(name), fp, origin));
}

PrintoutFingerprint PrintoutStore::fingerprint_of(const Kept& k) const {
    return record_->fingerprint(k.bytes, ArchiveRecord::text_of_file(k.bytes));
}

void PrintoutStore::keep(Kept k, const std::string& error) {
    unsaved_.push_back(k);
    queue_changed();
    // A copy goes out: the handler may save it elsewhere, which changes the queue.
    if (events.kept)
        events.kept(k, error);
}

int PrintoutStore::batch_start(const std::string& stem) const {
    const auto it = batch_next_.find(stem);
    return it == batch_next_.end() ? 0 : it->second;
}

void PrintoutStore::batch_taken(Naming naming, const std::string& stem, int counter) {
    if (naming == Naming::reconstruction && batch_depth_ > 0)
        batch_next_[stem] = counter + 1;
}

void PrintoutStore::begin_batch(Again again) {
    if (batch_depth_++ > 0)
        return;
    batch_copies_ = 0;
    batch_next_.clear();
    batch_calls_ = 0;
    again_ = std::move(again);
}

void PrintoutStore::end_batch(std::function<void()> done) {
    if (batch_depth_ == 0 || --batch_depth_ > 0) {
        if (done)
            done();
        return;
    }
    batch_next_.clear();
    Recording job;
    job.names = std::move(batch_names_);
    batch_names_.clear();
    job.copies = batch_copies_;
    job.done = std::move(done);
    std::vector<Pending> pending = std::move(pending_);
    pending_.clear();
    Again again = std::move(again_);
    again_ = nullptr;
    if (pending.empty()) {
        batch_synced(std::move(job), {}, {}, again);
        return;
    }
    std::vector<fs::path> paths = std::move(pending_paths_);
    pending_paths_.clear();
    auto result = std::make_shared<DurableResult>();
    clock_.run_off_thread([&files = files_, folder = folder_, paths = std::move(paths),
                           result] { *result = files.make_durable(folder, paths); },
                          [this, alive = alive_, job = std::move(job), pending = std::move(pending),
                           result, again = std::move(again)]() mutable {
                              if (*alive)
                                  batch_synced(std::move(job), std::move(pending), *result, again);
                          });
}

// The files of a batch whose sync failed may be lost in a power cut. They
// stay where they are (the user may have seen, renamed or opened them
// already); their printouts are kept, and the retry puts each file on the
// disk in its place.
void PrintoutStore::batch_synced(Recording job, std::vector<Pending> pending,
                                 const DurableResult& r, const Again& again) {
    if (!r.ok) {
        for (const Pending& p : pending) {
            const std::string text = again ? again(p.index) : std::string();
            keep(Kept{next_id_++, p.name, stored_printout(text, store_scrambled), p.wanted_name,
                      p.naming, p.origin, p.name},
                 r.error);
        }
    } else if (record_) {
        job.pending = std::move(pending);
    }
    recordings_.push_back(std::move(job));
    if (recordings_.size() == 1)
        record_step();
}

// The oldest batch a step further into the record; one that is all in is
// told, and the next batch waits for the next tick.
void PrintoutStore::record_step() {
    record_timer_->stop();
    if (recordings_.empty())
        return;
    Recording& job = recordings_.front();
    if (job.next < job.pending.size()) {
        record_->begin_group(job.time);
        if (job.time.empty())
            job.time = record_->group_time();
        const std::size_t end = std::min(job.pending.size(), job.next + records_per_step);
        for (; job.next < end; ++job.next) {
            const Pending& p = job.pending[job.next];
            if (!recorded(p.name, p.fingerprint, p.origin).empty())
                ++job.copies;
        }
        record_->end_group();
    }
    if (job.next < job.pending.size()) {
        record_timer_->start();
        return;
    }
    Recording ended = std::move(job);
    recordings_.pop_front();
    // The handler reads this batch's count; a batch begun meanwhile counts on.
    const std::size_t running = std::exchange(batch_copies_, ended.copies);
    if (events.batch_stored)
        events.batch_stored(std::move(ended.names));
    if (batch_depth_ > 0)
        batch_copies_ = running;
    if (ended.done)
        ended.done();
    if (!recordings_.empty())
        record_timer_->start();
}

void PrintoutStore::retry_unsaved() {
    // A dialog shown for an event may run the timer inside this call.
    if (retrying_)
        return;
    bool changed = false;
    {
        Busy busy(retrying_);
        std::vector<std::uint64_t> ids;
        for (const Kept& k : unsaved_) ids.push_back(k.id);
        for (std::uint64_t id : ids) {
            auto it = find_kept(id);
            if (it == unsaved_.end())
                continue;
            const Kept k = *it;
            const Written w = write_kept(k);
            if (w.name.empty()) {
                // The name shown for it is the one it would now get.
                if (it = find_kept(id); it != unsaved_.end() && !w.tried.empty())
                    it->name = w.tried;
                continue;
            }
            if (record_)
                last_copy_of_ = recorded(w.name, fingerprint_of(k), k.origin);
            forget(id);
            changed = true;
            if (events.rescued)
                events.rescued(w.name);
        }
    }
    if (changed)
        queue_changed();
}

// A file still holding the kept bytes is written again in its place,
// crash-safely and synced: a second file would be a copy in the archive.
// Gone or changed meanwhile, the printout is written anew.
PrintoutStore::Written PrintoutStore::write_kept(const Kept& k) {
    if (!k.in_folder.empty()) {
        const fs::path p = path_of(k.in_folder);
        if (const auto bytes = read_whole_file(p); bytes && *bytes == k.bytes) {
            const WriteResult r = files_.replace(p, k.bytes);
            return {r.ok ? k.in_folder : std::string(), k.in_folder, r.error};
        }
    }
    return write_new(k.wanted_name, k.bytes, k.naming);
}

void PrintoutStore::file_renamed(const std::string& from, const std::string& to) {
    for (Kept& k : unsaved_)
        if (k.in_folder == from) {
            k.in_folder = to;
            k.name = to;
        }
}

void PrintoutStore::file_removed(const std::string& name) {
    const auto gone = std::erase_if(unsaved_, [&](const Kept& k) { return k.in_folder == name; });
    if (gone > 0)
        queue_changed();
}

WriteResult PrintoutStore::save_elsewhere(std::uint64_t id, const fs::path& path) {
    auto it = find_kept(id);
    if (it == unsaved_.end())
        return {false, "Dieser Ausdruck wartet nicht mehr auf das Speichern."};
    const Kept k = *it;
    WriteResult r = files_.replace(path, k.bytes);
    if (r.ok && record_)
        record_->saved_elsewhere(utf8_from_path(path), fingerprint_of(k), k.origin);
    if (r.ok && forget(id))
        queue_changed();
    return r;
}

bool PrintoutStore::resolve_before_end(RescueQuestions& ask) {
    retry_unsaved();
    while (!unsaved_.empty()) {
        const Kept k = unsaved_.front();
        const std::string path = ask.where_to_save(k.name);
        if (find_kept(k.id) == unsaved_.end())
            continue;  // the retry wrote it while the dialog was open
        if (!path.empty()) {
            const WriteResult r = save_elsewhere(k.id, path_from_utf8(path));
            if (r.ok)
                continue;
            ask.could_not_save(path, r.error);
        }
        if (!ask.lose(unsaved_.size()))
            return false;
        if (record_)
            for (const Kept& lost : unsaved_)
                record_->not_stored(cp1252_to_utf8(lost.name), fingerprint_of(lost), lost.origin);
        unsaved_.clear();
        queue_changed();
    }
    return true;
}

std::deque<PrintoutStore::Kept>::iterator PrintoutStore::find_kept(std::uint64_t id) {
    return std::find_if(unsaved_.begin(), unsaved_.end(),
                        [id](const Kept& k) { return k.id == id; });
}

bool PrintoutStore::forget(std::uint64_t id) {
    auto it = find_kept(id);
    if (it == unsaved_.end())
        return false;
    unsaved_.erase(it);
    return true;
}

// The retry timer runs only while something is kept.
void PrintoutStore::queue_changed() {
    if (unsaved_.empty())
        retry_timer_->stop();
    else
        retry_timer_->start();
    if (events.unsaved_changed)
        events.unsaved_changed(unsaved_.size());
}

}  // namespace velko
