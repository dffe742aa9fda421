#include "app/archive_saver.h"

#include <utility>

#include "archive/file_names.h"

namespace velko {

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
    const std::string name =
        store_.store(names_.filenameoption_changed(time_text, incomplete), printout);
    if (!name.empty())
        last_ = name;
}

// The store gives the four-digit counters; asking the name tab first would
// test every taken name once more for each piece of a whole card.
void ArchiveSaver::save_reconstruction(std::string_view text, const std::string& time_text) {
    const std::string base = "D" + time_text;
    const std::string name =
        store_.store((std::exchange(incomplete_, false) ? marked_incomplete(base) : base) + ".txt",
                     text, PrintoutStore::Naming::reconstruction);
    if (!name.empty())
        last_ = name;
}

}  // namespace velko
