#pragma once
// What "Abbrechen" beside START and Esc stop: what the user waits for, in
// one order for both. The read-out tab's button stops a start sequence or the
// storing of a card's or a download's printouts (that tab is in front then);
// Esc stops those, and else an archive check or a device operation.
#include <QString>

#include "app/record_controls.h"
#include "device/device_controls.h"
#include "device/device_transfers.h"
#include "readout/start_sequence.h"

namespace velko {

class StopKeys {
  public:
    struct Parts {
        StartSequence& start;
        DeviceTransfers& transfers;
        RecordControls& record;
        DeviceControls& device;
    };
    explicit StopKeys(Parts parts) : p_(parts) {}

    // Whether the read-out tab's "Abbrechen" has something to stop.
    bool readout_tab_stops() const;
    // The words under the status line that say what both stop; empty: nothing.
    QString hint() const;
    void abbrechen_Click();
    void escape();

  private:
    Parts p_;
};

}  // namespace velko
