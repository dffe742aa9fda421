#include "app/archive_saver.h"

#include <utility>

#include "archive/file_names.h"

namespace velko {

void ArchiveSaver::origin(const std::string& source, const std::string& note) {
    origin_ = {source, note, {}};
    if (source == kSourceDownload)
        download_shas_.clear();
}

void ArchiveSaver::begin_stream(std::function<std::string(std::size_t i)> again) {
    last_.clear();
    store_.begin_batch(std::move(again));
}

void ArchiveSaver::end_stream(bool select_only_last, std::function<void()> stored) {
    store_.end_batch([this, select_only_last, stored = std::move(stored)] {
        if (select_only_last && !last_.empty())
            archive_.select_file_entry(last_);
        if (stored)
            stored();
    });
}

void ArchiveSaver::save_printout(std::string_view text, const std::string& time_text) {
    const std::string printout(text);
    names_.identify_machine(printout);
    const bool incomplete = std::exchange(incomplete_, false);
    PrintoutOrigin o = origin_;
    o.id = {names_.printout_time, names_.printout_no, names_.machine_name, names_.machine_no,
            names_.hall_no};
    if (o.source == kSourceDownload)
        download_shas_.push_back(fingerprints_.sha256_hex(printout));
    const std::string name = store_.store(names_.filenameoption_changed(time_text, incomplete),
                                          printout, PrintoutStore::Naming::printout, o);
    if (!name.empty())
        last_ = name;
}

// The store gives the four-digit counters; asking the name tab first would
// test every taken name once more for each piece of a whole card.
void ArchiveSaver::save_reconstruction(std::string_view text, const std::string& time_text) {
    const std::string base = "D" + time_text;
    const std::string name =
        store_.store((std::exchange(incomplete_, false) ? marked_incomplete(base) : base) + ".txt",
                     text, PrintoutStore::Naming::reconstruction, origin_);
    if (!name.empty())
        last_ = name;
}

}  // namespace velko
