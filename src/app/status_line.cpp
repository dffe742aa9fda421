#include "app/status_line.h"

#include <QPainter>
#include <QStyle>

namespace velko {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    setObjectName("statuszeile");
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
}

void StatusLine::show_text(const QString& text) {
    setText(text);
    setToolTip(text);  // a long message cut off at the edge can still be read whole
}

void StatusLine::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin() + 2, 0, -margin() - 2, 0);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shown,
                          foregroundRole());
}

}  // namespace velko
