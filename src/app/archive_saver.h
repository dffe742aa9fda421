#pragma once
// Printouts of a read-out (from the adapter, the Tolvaris or its card) on
// their way into the archive: identified, named after the file-name options
// by the namer, stored, selected; the file-name tab shows the last.
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_panel.h"
#include "archive/name_tab.h"
#include "archive/printout_namer.h"
#include "archive/printout_origin.h"
#include "archive/printout_store.h"
#include "device/device_transfers.h"
#include "platform/sha256.h"

namespace velko {

class ArchiveSaver : public PrintoutSaver {
  public:
    ArchiveSaver(PrintoutNamer& namer, NameTab& names, PrintoutStore& store, ArchivePanel& archive,
                 const Fingerprints& fingerprints)
        : namer_(namer),
          names_(names),
          store_(store),
          archive_(archive),
          fingerprints_(fingerprints) {}

    void begin_stream(std::function<std::string(std::size_t i)> again) override;
    void end_stream(bool select_only_last, std::function<void()> stored) override;
    void save_printout(std::string_view text, const std::string& time_text) override;
    void save_reconstruction(std::string_view text, const std::string& time_text) override;
    void next_incomplete() override { incomplete_ = true; }
    void origin(const std::string& source, const std::string& note) override;

    // The text fingerprints of the last download's printouts, in order.
    const std::vector<std::string>& download_text_shas() const { return download_shas_; }

  private:
    // The file-name tab shows the values and name of the printout stored last.
    void show_last();

    PrintoutNamer& namer_;
    NameTab& names_;
    PrintoutStore& store_;
    ArchivePanel& archive_;
    const Fingerprints& fingerprints_;
    std::string last_;
    Identification last_id_;
    std::string last_named_;  // the name it got, or the one it was to get
    bool in_stream_ = false;
    bool incomplete_ = false;
    PrintoutOrigin origin_;
    std::vector<std::string> download_shas_;
};

}  // namespace velko
