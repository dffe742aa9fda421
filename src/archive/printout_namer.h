#pragma once
// The name a printout's file gets: the user's file-name options over the
// values found in the printout. The values of the printout shown are kept
// here, for the file-name tab to show and for a rename to use.
#include <string>
#include <string_view>

#include "archive/file_names.h"
#include "archive/identify.h"
#include "settings/settings.h"

namespace velko {

// The options as the settings hold them; the own text is the machine's
// designation.
NameOptions name_options(const Settings& s);

class PrintoutNamer {
  public:
    // Names are for files in `folder` (a native path).
    PrintoutNamer(const Settings& settings, const std::string& folder)
        : settings_(settings), folder_(folder) {}

    // The name before the uniqueness step, without ".txt". `incomplete`: the
    // printout broke off, the name says so.
    std::string stem(const Identification& id, std::string_view time_text,
                     bool incomplete = false) const;
    std::string wanted_name(const Identification& id, std::string_view time_text,
                            bool incomplete = false) const {
        return stem(id, time_text, incomplete) + ".txt";
    }
    // The name made free in the folder, for a rename and the preview; a
    // store makes its own name free when it writes.
    std::string free_name(const Identification& id, std::string_view time_text,
                          bool incomplete = false) const;
    std::string free_reconstruction_name(std::string_view base) const;

    // Identifies `text` with the settings' search terms.
    Identification identify_text(std::string_view text) const;

    // The values of the printout shown (empty for an unreadable one).
    const Identification& shown() const { return shown_; }
    void set_shown(Identification id) { shown_ = std::move(id); }
    void identify_shown(std::string_view text) { shown_ = identify_text(text); }

  private:
    ExistsFn exists_in_folder() const;

    const Settings& settings_;
    const std::string& folder_;
    Identification shown_;
};

}  // namespace velko
