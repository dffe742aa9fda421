#pragma once
// For tests of the velko program itself: with VELKO_DIALOG_LOG=FILE in the
// environment every message box and file dialog is appended to FILE instead
// of being shown, and answered as a user who closes it would: a message is
// taken note of, a question is cancelled, a file dialog gives no file. A
// program under test has nobody to press its buttons, and Cancel is the
// answer that never gives anything up.
#include <QString>

#include "platform/dialogs.h"

namespace velko {

class DialogLog : public Dialogs {
  public:
    explicit DialogLog(QString path) : path_(std::move(path)) {}
    void error(const QString& title, const QString& text) override;
    void info(const QString& title, const QString& text) override;
    bool ok_cancel(const QString& title, const QString& text) override;
    bool confirm_loss(const QString& title, const QString& text) override;
    int choose(const QString& title, const QString& text, const QStringList& choices) override;
    void report(const QString& title, const QString& text) override;
    QString choose_folder(const QString& title, const QString& folder) override;
    QString save_file(const QString& title, const QString& folder, const QString& name) override;
    QString open_file(const QString& title, const QString& folder, const QString& name,
                      const QStringList& filters, const QString& selected) override;

  private:
    void append(const char* kind, const QString& title, const QString& text);
    QString path_;
};

}  // namespace velko
