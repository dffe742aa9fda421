#pragma once
// For tests of the velko program itself: with VELKO_DIALOG_LOG=FILE in the
// environment every message box and file dialog is appended to FILE instead
// of being shown, and answered as a user who closes it would: a message is
// taken note of, a question is cancelled, a file dialog gives no file. A
// program under test has nobody to press its buttons, and Cancel is the
// answer that never gives anything up. A test that needs a file opened names
// it in VELKO_DIALOG_FILE: every open-file dialog then gives that file.
#include <QString>
#include <QWidget>

#include "platform/dialogs.h"

namespace velko {

class DialogLog : public Dialogs {
  public:
    DialogLog(QString path, QString file_to_open)
        : path_(std::move(path)), file_to_open_(std::move(file_to_open)) {}
    void error(const QString& title, const QString& text) override;
    void info(const QString& title, const QString& text) override;
    bool ok_cancel(const QString& title, const QString& text) override;
    bool confirm_loss(const QString& title, const QString& text) override;
    Answer yes_no_cancel(const QString& title, const QString& text) override;
    int choose(const QString& title, const QString& text, const QStringList& choices) override;
    void report(const QString& title, const QString& text) override;
    QString choose_folder(const QString& title, const QString& folder) override;
    QString save_file(const QString& title, const QString& folder, const QString& name) override;
    QString open_file(const QString& title, const QString& folder, const QString& name,
                      const QStringList& filters, const QString& selected) override;

  private:
    void append(const char* kind, const QString& title, const QString& text);
    QString path_;
    QString file_to_open_;
};

// Clicks the button of `window` named `object_name` once, as soon as it is
// enabled; nothing when the name is empty.
void press_when_up(QWidget& window, const QString& object_name);

}  // namespace velko
