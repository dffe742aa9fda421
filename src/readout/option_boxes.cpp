/*
 * Makes the nine option boxes of one tab and keeps each both in boxes_ and in the tab's own
 * member. It lays them into the tab's grid in one of two patterns. Lookups go from an option to
 * its box, or from a box to its place, by a search over the nine.
 */
#include "readout/option_boxes.h"

#include <QString>

#include "platform/check_box.h"
#include "platform/qt_controls.h"

namespace velko {
namespace {

// The captions, in the order of kOptionBoxOrder.
const char* const kCaptions[OptionBoxes::count] = {
    "L Löschen", "E Einsätze",  "kurz", "G Gewinne", "kurz", "S Statistik", "Li Letzte 20 Kassier.",
    "K Kopie",   "C Checksumme"};

// A box's place: row offset from the first row, column, and how many columns it spans.
struct Cell {
    int row, column, column_span;
};

// Where each box sits, relative to the first row.
constexpr Cell kColumn[OptionBoxes::count] = {{0, 0, 2}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}, {2, 1, 1},
                                              {3, 0, 2}, {4, 0, 2}, {5, 0, 2}, {6, 0, 2}};
// Statistics, index 5, opens row 1, so that row reads S, G, kurz; rows 0 and 2 follow the order.
constexpr Cell kRowsOfThree[OptionBoxes::count] = {{0, 0, 1}, {0, 1, 1}, {0, 2, 1},
                                                   {1, 1, 1}, {1, 2, 1}, {1, 0, 1},
                                                   {2, 0, 1}, {2, 1, 1}, {2, 2, 1}};

}  // namespace

OptionBoxes::OptionBoxes(QWidget* parent, const std::array<Named, count>& boxes) {
    for (std::size_t i = 0; i < count; ++i) {
        boxes_[i] = check(parent, boxes[i].name, QString::fromUtf8(kCaptions[i]));
        *boxes[i].member = boxes_[i];
    }
}

void OptionBoxes::place(QGridLayout* grid, int first_row, Arrangement arrangement) const {
    // Any arrangement other than column takes the rows of three.
    const Cell* cells = arrangement == Arrangement::column ? kColumn : kRowsOfThree;
    for (std::size_t i = 0; i < count; ++i)
        grid->addWidget(boxes_[i], first_row + cells[i].row, cells[i].column, 1,
                        cells[i].column_span);
}

QCheckBox* OptionBoxes::operator[](bool CodeOptions::*option) const {
    for (std::size_t i = 0; i < count; ++i)
        if (kOptionBoxOrder[i] == option)
            return boxes_[i];
    return nullptr;
}

int OptionBoxes::index_of(const QCheckBox* box) const {
    for (std::size_t i = 0; i < count; ++i)
        if (boxes_[i] == box)
            return static_cast<int>(i);
    return -1;
}

}  // namespace velko
