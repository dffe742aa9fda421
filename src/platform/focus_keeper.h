#pragma once
// A button that has the focus and is disabled while its operation runs hands
// the focus to the next control in the Tab order; a line edit takes it with
// its whole text selected, and the next key typed would replace it (the key
// code). The focus rests on the window instead, and goes back to the button
// when the button is enabled again and nobody has moved it meanwhile.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace velko {

class FocusKeeper : public QObject {
  public:
    explicit FocusKeeper(QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void focus_changed(QWidget* old, QWidget* now);

    QWidget& window_;
    QPointer<QWidget> parked_for_;  // the disabled button that had the focus
};

}  // namespace velko
