/*
 * Builds printout file names from the settings' name options and the values identify() found. stem
 * applies the options. free_name and free_reconstruction_name pass that stem to the uniqueness
 * helpers together with a test against the folder on disk. The settings and the folder are held by
 * reference and read at each call, so both must outlive the namer.
 */
#include "archive/printout_namer.h"

#include <filesystem>
#include <system_error>

#include "platform/folder_files.h"

namespace velko {

NameOptions name_options(const Settings& s) {
    NameOptions o;
    // Each switch is on when its stored value is above zero; printout_no is taken as it stands.
    o.hall_no = s.name_hall_no > 0;
    o.machine_no = s.name_machine_no > 0;
    o.machine_name = s.name_machine_name > 0;
    o.printout_no = s.name_printout_no;
    o.own_text = s.name_own_text > 0;
    return o;
}

std::string PrintoutNamer::stem(const Identification& id, std::string_view time_text,
                                bool incomplete) const {
    const NameValues v{.printout_time = id.printout_time,
                       .hall_no = id.hall_no,
                       .machine_no = id.machine_no,
                       .machine_name = id.machine_name,
                       .printout_no = id.printout_no,
                       .own_text = settings_.automatenbezeichnung};
    std::string stem = name_stem(name_options(settings_), v, time_text);
    return incomplete ? marked_incomplete(stem) : stem;
}

// A name whose existence cannot be tested counts as free.
ExistsFn PrintoutNamer::exists_in_folder() const {
    // The lambda captures this, so the returned test must not be called after the namer is gone.
    return [this](const std::string& name) {
        std::error_code ec;
        return std::filesystem::exists(file_in_folder(folder_, name), ec);
    };
}

std::string PrintoutNamer::free_name(const Identification& id, std::string_view time_text,
                                     bool incomplete) const {
    return unique_printout_name(stem(id, time_text, incomplete), exists_in_folder());
}

std::string PrintoutNamer::free_reconstruction_name(std::string_view base) const {
    return unique_reconstruction_name(base, exists_in_folder());
}

Identification PrintoutNamer::identify_text(std::string_view text) const {
    return identify(text, settings_.search_terms);
}

}  // namespace velko
