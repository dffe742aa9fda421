#pragma once
// The nine option boxes of the read-out code. The read-out tab and the device
// tab each show a set; the sets are built alike and mirror each other box by
// box. The boxes go into the tab's own grid, so they line up with its other
// controls.
#include <QCheckBox>
#include <QGridLayout>
#include <array>
#include <cstddef>

#include "readout/read_out_code.h"

namespace velko {

class OptionBoxes {
  public:
    static constexpr std::size_t count = kOptionBoxOrder.size();
    // How a tab places the boxes: one under the other, each short form beside
    // its section; or three rows of three.
    enum class Arrangement { column, rows_of_three };

    // A box's object name, and the tab's member that holds it as well.
    struct Named {
        const char* name;
        QCheckBox** member;
    };
    // Makes the boxes in `parent`, in the order of kOptionBoxOrder (which is
    // also their Tab order), named and kept as `boxes` say in that order.
    OptionBoxes(QWidget* parent, const std::array<Named, count>& boxes);

    // Puts the boxes into `grid` from `first_row` on.
    void place(QGridLayout* grid, int first_row, Arrangement arrangement) const;

    QCheckBox* operator[](bool CodeOptions::*option) const;
    QCheckBox* at(std::size_t i) const { return boxes_[i]; }
    // The place of `box` in the set, or -1 when it is none of them.
    int index_of(const QCheckBox* box) const;

  private:
    std::array<QCheckBox*, count> boxes_{};
};

}  // namespace velko
