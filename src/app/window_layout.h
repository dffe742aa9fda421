#pragma once
// Sizes the window design takes from the fonts in use.
#include <QListWidget>

namespace velko {

// The width a list needs to show 24 characters of its font (a receipt's
// line) beside its frame and scroll bar.
int receipt_width(const QListWidget& list);

}  // namespace velko
