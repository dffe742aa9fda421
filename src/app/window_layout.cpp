#include "app/window_layout.h"

#include <QStyle>
#include <algorithm>

namespace velko {

int receipt_width(const QListWidget& list) {
    const QFontMetrics fm(list.font());
    // A proportional font may be chosen: its capitals are wider than its digits.
    const int line =
        std::max(fm.horizontalAdvance(QString(24, u'0')), fm.horizontalAdvance(QString(24, u'M')));
    const QStyle* style = list.style();
    const int scroll_bar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    const int frame = std::max(list.frameWidth(),
                               style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &list));
    // The item's own padding on both sides.
    constexpr int padding = 12;
    return line + 2 * frame + scroll_bar + padding;
}

}  // namespace velko
