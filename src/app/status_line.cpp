#include "app/status_line.h"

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

}  // namespace velko
