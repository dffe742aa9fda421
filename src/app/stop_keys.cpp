/*
 * Decides what Abbrechen and Esc stop, a running start sequence taking precedence over the storing
 * of transfers, in the same order for both.
 */
#include "app/stop_keys.h"

namespace velko {

bool StopKeys::readout_tab_stops() const {
    return p_.start.running() || p_.transfers.storing();
}

QString StopKeys::hint() const {
    if (p_.start.running())
        return QString::fromUtf8("Esc oder „Abbrechen“ bricht den Start ab.");
    if (p_.transfers.storing())
        return QString::fromUtf8(
            "Esc oder „Abbrechen“ beendet das Speichern; was gespeichert ist, bleibt.");
    return {};
}

void StopKeys::abbrechen_Click() {
    if (p_.start.running())
        p_.start.cancel();
    else if (p_.transfers.storing())
        p_.transfers.cancel_storing();
}

void StopKeys::escape() {
    // Esc reaches the device operation only when no read-out work runs and cancel_check returns
    // false.
    if (readout_tab_stops())
        abbrechen_Click();
    else if (!p_.record.cancel_check())
        p_.device.cancel_operation();
}

}  // namespace velko
