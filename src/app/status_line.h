#pragma once
// The line under the buttons: what the program does, has just done, or what
// went wrong, in words; the title keeps its short status texts beside it.
#include <QLabel>
#include <QString>
#include <QStringList>

namespace velko {

class StatusLine : public QLabel {
    Q_OBJECT
  public:
    explicit StatusLine(QWidget* parent = nullptr);
    void show_text(const QString& text);

    // Room for two lines of text inside the frame.
    int two_lines_height() const;
    // The text as painted: one or two lines; only a text longer than two
    // lines ends in "…".
    QStringList shown_lines() const;
    // The latest messages, newest first, as the tooltip shows them.
    const QStringList& history() const { return history_; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QRect text_rect() const;
    QStringList history_;
};

}  // namespace velko
