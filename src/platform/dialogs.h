#pragma once
// Message boxes and file dialogs, so tests can answer them.
#include <QString>
#include <QStringList>

namespace velko {

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual void error(const QString& title, const QString& text) = 0;
    virtual void info(const QString& title, const QString& text) = 0;
    virtual bool ok_cancel(const QString& title, const QString& text) = 0;
    // A question whose OK destroys data: "Abbrechen" is the default button,
    // so that Enter keeps what is there.
    virtual bool confirm_loss(const QString& title, const QString& text) = 0;
    // Closes the question confirm_loss shows now, answered "Abbrechen": what
    // it asked about is over. Nothing when none is open.
    virtual void close_question() {}
    enum class Answer { yes, no, cancel };
    // "Ja", "Nein", "Abbrechen"; "Ja" is the default, Esc cancels.
    virtual Answer yes_no_cancel(const QString& title, const QString& text) = 0;
    // A choice among `choices`, with "Abbrechen" after them as the default
    // button. The index of the choice taken; -1: cancelled.
    virtual int choose(const QString& title, const QString& text, const QStringList& choices) = 0;
    // A folder to write into, starting at `folder`. An empty result: cancelled.
    virtual QString choose_folder(const QString& title, const QString& folder) = 0;
    // A long text (a report) to read, save as a file or print.
    virtual void report(const QString& title, const QString& text) = 0;
    // An empty result: cancelled.
    virtual QString save_file(const QString& title, const QString& folder, const QString& name) = 0;
    // A file to read: the dialog opens in `folder` with `name` preset and the
    // filter `selected` of `filters` chosen. An empty result: cancelled.
    virtual QString open_file(const QString& title, const QString& folder, const QString& name,
                              const QStringList& filters, const QString& selected) = 0;
};

}  // namespace velko
