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
};

}  // namespace velko
