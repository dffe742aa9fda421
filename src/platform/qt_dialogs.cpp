#include "platform/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace velko {

void QtDialogs::error(const QString& title, const QString& text) {
    QMessageBox::critical(parent_, title, text);
}

void QtDialogs::info(const QString& title, const QString& text) {
    QMessageBox::information(parent_, title, text);
}

bool QtDialogs::ok_cancel(const QString& title, const QString& text) {
    return QMessageBox::question(parent_, title, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

QString QtDialogs::open_file(const QString& title, const QString& folder, const QString& name,
                             const QStringList& filters, const QString& selected) {
    QString chosen = selected;
    return QFileDialog::getOpenFileName(parent_, title, folder + "/" + name, filters.join(";;"),
                                        &chosen);
}

QString QtDialogs::save_file(const QString& title, const QString& folder, const QString& name) {
    return QFileDialog::getSaveFileName(parent_, title, folder + "/" + name);
}

}  // namespace velko
