/*
 * Maps check states to 0, 1 and 2 and back. Any other state reads as 0, and any other value sets
 * the box unchecked.
 */
#include "platform/check_box.h"

namespace velko {

int tick_state(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

void set_tick_state(QCheckBox* box, int value) {
    box->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
}

}  // namespace velko
