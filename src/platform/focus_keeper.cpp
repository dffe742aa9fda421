/*
 * Moves the focus from a disabled button onto the window itself when it would pass to another
 * control of that window, then gives it back to the button through an event filter once the button
 * is enabled again.
 */
#include "platform/focus_keeper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

namespace velko {

FocusKeeper::FocusKeeper(QWidget& window) : window_(window) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { focus_changed(old, now); });
}

void FocusKeeper::focus_changed(QWidget* old, QWidget* now) {
    auto* button = qobject_cast<QAbstractButton*>(old);
    if (!button || button->isEnabled() || !now || now == &window_ || now->window() != &window_)
        return;
    // Only one button is parked at a time; an earlier one stops being watched and never gets its
    // focus back.
    if (parked_for_)
        parked_for_->removeEventFilter(this);
    parked_for_ = button;
    button->installEventFilter(this);
    window_.setFocus(Qt::OtherFocusReason);
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parked_for_ && event->type() == QEvent::EnabledChange &&
        parked_for_->isEnabled()) {
        QWidget* button = parked_for_;
        parked_for_ = nullptr;
        button->removeEventFilter(this);
        const QWidget* focus = QApplication::focusWidget();
        if ((focus == nullptr || focus == &window_) && button->isVisible())
            button->setFocus(Qt::OtherFocusReason);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velko
