#pragma once
// What stands before the program may end: a transfer or a storing that still
// runs, printouts the disk refused, journal entries not yet written, and
// settings the user changed. Nothing of it is given up unasked.
#include <QString>
#include <functional>

#include "app/record_controls.h"
#include "app/settings_controls.h"
#include "archive/adoption.h"
#include "archive/archive_record.h"
#include "archive/printout_rescue.h"
#include "archive/printout_store.h"
#include "device/tolvaris.h"
#include "platform/dialogs.h"
#include "readout/receive_path.h"

namespace velko {

class ProgramEnd {
  public:
    struct Parts {
        Dialogs& dialogs;
        Tolvaris& tolvaris;
        ReceivePath& receive;
        PrintoutStore& store;
        PrintoutRescue& rescue;
        ArchiveRecord& record;
        Adoption& adoption;
        RecordControls& record_controls;
        SettingsControls& ini;
    };
    explicit ProgramEnd(Parts parts) : p_(parts) {}

    // True when the program may end now. False: the user chose to stay, or
    // something finishes first and then calls `again`, which tries once more.
    bool ready(const std::function<void()>& again);
    // The close box asks about changed settings too (it saves nothing unasked).
    bool settings_before_close();
    // Saves the settings; a failure is said, the end goes on.
    void save_settings();
    // The journal cannot be written: an end that waits for it asks now.
    void journal_failed();

    // A message in words for the user (the status line).
    std::function<void(const QString&)> tell;

  private:
    // A transfer that still runs is not dropped unasked; when the user ends
    // anyway, what arrived is stored. A stream being stored stops first and
    // goes to the disk; `again` then ends the program once more.
    bool transfer_before_end(std::function<void()> again);
    bool journal_before_end(std::function<void()> again);
    void say(const QString& text) const;

    Parts p_;
    std::function<void()> after_journal_;  // the end, waiting for the journal
};

}  // namespace velko
