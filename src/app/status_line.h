#pragma once
// The line under the buttons: what the program does, has just done, or what
// went wrong, in words; the title keeps its short status texts beside it.
#include <QLabel>
#include <QString>

namespace velko {

class StatusLine : public QLabel {
    Q_OBJECT
  public:
    explicit StatusLine(QWidget* parent = nullptr);
    void show_text(const QString& text);

  protected:
    // A text longer than the line ends in "…" rather than mid-word; the
    // tooltip holds it whole.
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace velko
