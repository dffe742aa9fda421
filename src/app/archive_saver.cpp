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
    last_named_.clear();
    in_stream_ = true;
    store_.begin_batch(std::move(again));
}

void ArchiveSaver::end_stream(bool select_only_last, std::function<void()> stored) {
    in_stream_ = false;
    if (!last_named_.empty())
        show_last();
    store_.end_batch([this, select_only_last, stored = std::move(stored)] {
        if (select_only_last && !last_.empty())
            archive_.select_file_entry(last_);
        if (stored)
            stored();
    });
}

// A stream's printouts are named without the tab: it shows the last at the
// end, not each of thousands on the way. A single printout is shown before it
// is stored, as the store's events then select it.
void ArchiveSaver::save_printout(std::string_view text, const std::string& time_text) {
    Identification id = namer_.identify_text(text);
    PrintoutOrigin o = origin_;
    o.id = {id.printout_time, id.printout_no, id.machine_name, id.machine_no, id.hall_no};
    if (o.source == kSourceDownload)
        download_shas_.push_back(fingerprints_.sha256_hex(text));
    const bool incomplete = std::exchange(incomplete_, false);
    if (!in_stream_) {
        namer_.set_shown(id);
        names_.show_values(namer_.free_name(id, time_text, incomplete));
    }
    const std::string wanted = namer_.wanted_name(id, time_text, incomplete);
    const std::string name = store_.store(wanted, text, PrintoutStore::Naming::printout, o);
    if (!name.empty())
        last_ = name;
    if (in_stream_) {
        last_id_ = std::move(id);
        last_named_ = name.empty() ? wanted : name;
    }
}

void ArchiveSaver::show_last() {
    namer_.set_shown(last_id_);
    names_.show_values(last_named_);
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
