#pragma once
// A check box's value as the settings and the rules count it: 0 unticked,
// 1 ticked, 2 grey. Grey is no tick.
#include <QCheckBox>

namespace velko {

int tick_state(const QCheckBox* box);
void set_tick_state(QCheckBox* box, int value);
inline bool ticked(const QCheckBox* box) {
    return tick_state(box) == 1;
}

}  // namespace velko
