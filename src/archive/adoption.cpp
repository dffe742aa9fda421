/*
 * Adds journal entries for printout files the record does not know, in steps: the folder listing
 * and each batch of up to 512 files are read off the window's thread, and each result comes back
 * through a second callback that records it and starts the next step. start lists the folder,
 * listed drops the known names, next_step sends off a batch and step_done records it, until
 * next_step finds none left and reports finished.
 */
#include "archive/adoption.h"

#include <utility>

#include "archive/display_rules.h"
#include "archive/printout_folder.h"
#include "platform/file_io.h"
#include "platform/parallel.h"

namespace velko {

Adoption::Adoption(Clock& clock, const Fingerprints& fingerprints, ArchiveRecord& record)
    : clock_(clock), fingerprints_(fingerprints), record_(record) {}

// A step under way reads the record's folder: it ends first.
Adoption::~Adoption() {
    *alive_ = false;
    // alive_ is shared with every pending callback; once it is false, a callback that still
    // arrives leaves this object alone.
    clock_.finish_off_thread();
}

void Adoption::start(std::vector<std::string> search_terms) {
    if (running_)
        return;
    running_ = true;
    steps_ = 0;
    search_terms_ = std::move(search_terms);
    progress_ = {};
    auto names = std::make_shared<std::vector<std::string>>();
    clock_.run_off_thread(
        [names, folder = record_.folder()] { *names = printout_file_names(folder); },
        [this, alive = alive_, names] {
            // A result arriving after stop() or after destruction is dropped; stop() only clears
            // running_, so work already off the thread still finishes.
            if (*alive && running_)
                listed(std::move(*names));
        });
}

void Adoption::stop() {
    running_ = false;
}

void Adoption::listed(std::vector<std::string> names) {
    names_.clear();
    for (std::string& n : names)
        if (!record_.knows(n))
            names_.push_back(std::move(n));
    next_ = 0;
    progress_.total = names_.size();
    next_step();
}

void Adoption::next_step() {
    if (next_ >= names_.size()) {
        running_ = false;
        // The adopted count passed on is done minus unreadable, so it also counts names step_done
        // skipped because VELKO stored them meanwhile.
        record_.adoption_done(progress_.done - progress_.unreadable, progress_.unreadable);
        if (events.finished)
            events.finished(progress_);
        return;
    }
    const std::size_t end = std::min(names_.size(), next_ + files_per_step);
    std::vector<std::string> batch(names_.begin() + static_cast<std::ptrdiff_t>(next_),
                                   names_.begin() + static_cast<std::ptrdiff_t>(end));
    next_ = end;
    auto found = std::make_shared<std::vector<Found>>();
    clock_.run_off_thread(
        [found, batch = std::move(batch), folder = record_.folder(), terms = search_terms_,
         &fingerprints = fingerprints_] {
            found->resize(batch.size());
            for_each_index_in_parallel(batch.size(), [&](std::size_t i) {
                Found& f = (*found)[i];
                f.name = batch[i];
                if (auto bytes = read_whole_file(folder / path_from_utf8(f.name))) {
                    const std::string text = ArchiveRecord::text_of_file(*bytes);
                    f.readable = true;
                    f.fingerprint = {fingerprints.sha256_hex(*bytes), fingerprints.sha256_hex(text),
                                     bytes->size()};
                    // Reconstruction files are fingerprinted but get no identification.
                    if (!is_reconstruction_file(f.name))
                        f.id = identify(cut_header(text), terms);
                }
            });
        },
        [this, alive = alive_, found] {
            if (*alive && running_)
                step_done(std::move(*found));
        });
}

// Every found file counts as done, readable or not; with 512 files a step and a flush every 8
// steps, entries reach the disk about every 4,096 files.
void Adoption::step_done(std::vector<Found> found) {
    for (const Found& f : found) {
        ++progress_.done;
        if (!f.readable) {
            ++progress_.unreadable;
            continue;
        }
        // Stored by VELKO meanwhile: its own entry says more.
        if (!record_.knows(f.name))
            record_.adopted(f.name, f.fingerprint, f.id);
    }
    // The entries go to the disk a few thousand at a time: an adoption cut
    // short is taken up again at the next start, so only the sync's cost counts.
    if (++steps_ % steps_per_flush == 0)
        record_.writer().flush();
    if (events.progress)
        events.progress(progress_);
    next_step();
}

}  // namespace velko
