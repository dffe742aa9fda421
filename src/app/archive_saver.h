#pragma once
// Printouts that come from the device, saved as the read-out saves them:
// identified, named after the file-name options, stored, selected.
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_panel.h"
#include "archive/name_tab.h"
#include "archive/printout_store.h"
#include "device/device_transfers.h"

namespace velko {

class ArchiveSaver : public PrintoutSaver {
  public:
    ArchiveSaver(NameTab& names, PrintoutStore& store, ArchivePanel& archive)
        : names_(names), store_(store), archive_(archive) {}

    void begin_stream(std::function<std::string(std::size_t i)> again) override;
    void end_stream(bool select_only_last, std::function<void()> stored) override;
    void save_printout(std::string_view text, const std::string& time_text) override;
    void save_reconstruction(std::string_view text, const std::string& time_text) override;
    void next_incomplete() override { incomplete_ = true; }

  private:
    NameTab& names_;
    PrintoutStore& store_;
    ArchivePanel& archive_;
    std::string last_;
    bool incomplete_ = false;
};

}  // namespace velko
