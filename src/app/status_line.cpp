/*
 * Shows one status message as a plain-text label painted in at most two lines, and keeps the
 * latest messages, newest first, as its tooltip. show_text sets the text and records it;
 * set_stop_hint puts a hint on the second line while long work runs. paintEvent paints whatever
 * shown_lines works out from the current text, hint and width, so a resize re-wraps the text
 * without a new call.
 */
#include "app/status_line.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTextLayout>

namespace velko {
namespace {

// At most 12 messages stay in the history; the oldest drop off its end.
constexpr int kHistory = 12;

// A count that goes on ("Empfange Daten: 578 Zeichen", then 1.024) is one
// message to the history, not one per tick.
QString without_digits(const QString& text) {
    static const QRegularExpression digits("[0-9.,]+");
    return QString(text).remove(digits);
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    setObjectName("statuszeile");
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
}

void StatusLine::show_text(const QString& text) {
    setText(text);
    // An empty text clears the line but leaves the history and tooltip as they were.
    if (text.isEmpty())
        return;
    if (!history_.isEmpty() && without_digits(history_.front()) == without_digits(text))
        history_.front() = text;
    else
        history_.push_front(text);
    while (history_.size() > kHistory) history_.pop_back();
    setToolTip(history_.join("\n"));
}

void StatusLine::set_stop_hint(const QString& hint) {
    if (hint == stop_hint_)
        return;
    stop_hint_ = hint;
    update();
}

int StatusLine::two_lines_height() const {
    return 2 * fontMetrics().lineSpacing() + 2 * frameWidth() + 4;
}

QRect StatusLine::text_rect() const {
    return contentsRect().adjusted(margin() + 2, 1, -margin() - 2, -1);
}

QStringList StatusLine::shown_lines() const {
    const QString all = text();
    const int width = text_rect().width();
    if (!stop_hint_.isEmpty())
        return {fontMetrics().elidedText(all.simplified(), Qt::ElideRight, std::max(width, 0)),
                stop_hint_};
    // Without text, or without room to lay it out, the text stands as a single unwrapped line.
    if (all.isEmpty() || width <= 0)
        return {all};
    QTextLayout layout(all, font());
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    QTextLine second = layout.createLine();
    if (second.isValid())
        second.setLineWidth(width);
    // Asking for a third line tells whether the text runs past two; if so, the second line takes
    // the whole rest, squeezed into one line and cut with an ellipsis.
    const bool more = second.isValid() && layout.createLine().isValid();
    layout.endLayout();
    QStringList lines{all.mid(first.textStart(), first.textLength()).trimmed()};
    if (second.isValid()) {
        const QString rest = all.mid(second.textStart());
        lines.push_back(more ? fontMetrics().elidedText(rest.simplified(), Qt::ElideRight, width)
                             : rest.trimmed());
    }
    return lines;
}

void StatusLine::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect r = text_rect();
    const QStringList lines = shown_lines();
    const int line_h = fontMetrics().lineSpacing();
    // The block of lines sits centred in the frame: with a height of 40, a line spacing of 16 and
    // two lines, painting starts 4 pixels below the top.
    int y = r.top() + (r.height() - line_h * static_cast<int>(lines.size())) / 2;
    for (const QString& line : lines) {
        style()->drawItemText(&p, QRect(r.left(), y, r.width(), line_h),
                              Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), line,
                              foregroundRole());
        y += line_h;
    }
}

}  // namespace velko
