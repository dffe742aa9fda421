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
    // While long work runs: what Esc or "Abbrechen" stops, on the second
    // line under the message; empty: none.
    void set_stop_hint(const QString& hint);
    const QString& stop_hint() const { return stop_hint_; }

    // Room for two lines of text inside the frame.
    int two_lines_height() const;
    // The text as painted: one or two lines; only a text longer than two
    // lines ends in "…" (one line, with a stop hint under it).
    QStringList shown_lines() const;
    // The latest messages, newest first, as the tooltip shows them.
    const QStringList& history() const { return history_; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QRect text_rect() const;
    QStringList history_;
    QString stop_hint_;
};

}  // namespace velko
