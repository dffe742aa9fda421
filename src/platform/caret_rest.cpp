#include "platform/caret_rest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace velko {

CaretRest::CaretRest(Clock& clock, int rest_after_ms)
    : flash_ms_(QGuiApplication::styleHints()->cursorFlashTime()),
      timer_(clock.make_timer(rest_after_ms, [this] { rest(); })) {
    QCoreApplication::instance()->installEventFilter(this);
    wake();
}

CaretRest::~CaretRest() {
    if (resting_)
        QGuiApplication::styleHints()->setCursorFlashTime(flash_ms_);
}

// Every event of the program passes here: only the type is looked at.
bool CaretRest::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::InputMethod:
        case QEvent::FocusIn:
            wake();
            break;
        default:
            break;
    }
    return false;
}

void CaretRest::wake() {
    if (flash_ms_ < 2)
        return;  // a desktop that does not blink the caret
    // Line edits follow a new period at once and show the caret.
    if (resting_) {
        resting_ = false;
        QGuiApplication::styleHints()->setCursorFlashTime(flash_ms_);
    }
    timer_->stop();
    timer_->start();
}

// A period of 0 is a caret that is shown and does not blink.
void CaretRest::rest() {
    timer_->stop();
    resting_ = true;
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

}  // namespace velko
