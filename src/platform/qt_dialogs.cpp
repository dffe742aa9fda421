/*
 * Shows the program's message boxes, file pickers and a report window, each one a modal Qt dialog
 * with parent_ as its parent. Each call turns the dialog's result into the plain answer the caller
 * needs: a bool, an Answer, a choice index, or a path that is empty when the user cancels.
 * confirm_loss keeps its box in question_, so that close_question can cancel it from outside. The
 * report window can save its text as a UTF-8 file or print it.
 */
#include "platform/qt_dialogs.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocument>
#include <QVBoxLayout>
#include <utility>

namespace velko {
namespace {

// The report as a UTF-8 text file a person can send.
void save_report(QWidget* parent, const QString& title, const QString& text) {
    // The suggested name carries the current date and time and sits in the documents folder, or in
    // the home folder when the system names no documents folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name =
        "VELKO-Archivpruefung-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".txt";
    const QString path = QFileDialog::getSaveFileName(
        parent, title, QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(name),
        QString::fromUtf8("Textdateien (*.txt)"));
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file, and only commit puts it in place, so a failed write
    // leaves any earlier file at that path as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        QMessageBox::critical(parent, title,
                              QString::fromUtf8("Der Bericht konnte nicht gespeichert werden:\n%1")
                                  .arg(f.errorString()));
}

void print_report(QWidget* parent, const QString& text) {
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument doc;
    // The fixed-pitch system font keeps the report's columns aligned on paper as on screen.
    doc.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    doc.setPlainText(text);
    doc.print(&printer);
}

}  // namespace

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

bool QtDialogs::confirm_loss(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                    parent_);
    // Cancel is both the default and the escape button, so neither Enter nor Esc confirms the
    // loss.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    // The outer box is saved and put back, so after a nested confirm_loss closes, close_question
    // reaches the outer box again.
    QMessageBox* const outer = std::exchange(question_, &box);
    const bool ok = box.exec() == QMessageBox::Ok;
    question_ = outer;
    return ok;
}

void QtDialogs::close_question() {
    // Clicking Cancel ends exec in confirm_loss with false; when no box is open, nothing happens.
    if (question_)
        question_->button(QMessageBox::Cancel)->click();
}

Dialogs::Answer QtDialogs::yes_no_cancel(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::yes;
        case QMessageBox::No:
            return Answer::no;
        default:
            return Answer::cancel;
    }
}

int QtDialogs::choose(const QString& title, const QString& text, const QStringList& choices) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent_);
    std::vector<QAbstractButton*> buttons;
    for (const QString& c : choices) buttons.push_back(box.addButton(c, QMessageBox::AcceptRole));
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    // The clicked button is matched instead of reading exec's result, so Cancel, Esc and closing
    // the box all give -1.
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    return -1;
}

void QtDialogs::report(const QString& title, const QString& text) {
    QDialog dialog(parent_);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(text, &dialog);
    view->setReadOnly(true);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* save =
        buttons->addButton(QString::fromUtf8("Speichern unter …"), QDialogButtonBox::ActionRole);
    QPushButton* print =
        buttons->addButton(QString::fromUtf8("Drucken …"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setDefault(true);
    layout->addWidget(buttons);
    // The lambdas capture by reference; they can run only while exec keeps the dialog and the
    // arguments alive.
    QObject::connect(save, &QPushButton::clicked, &dialog,
                     [&] { save_report(&dialog, title, text); });
    QObject::connect(print, &QPushButton::clicked, &dialog, [&] { print_report(&dialog, text); });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.resize(760, 560);
    dialog.exec();
}

QString QtDialogs::open_file(const QString& title, const QString& folder, const QString& name,
                             const QStringList& filters, const QString& selected) {
    // getOpenFileName takes the preselected filter by pointer, so a copy is passed; the filter the
    // user ends with is not passed back.
    QString chosen = selected;
    return QFileDialog::getOpenFileName(parent_, title, folder + "/" + name, filters.join(";;"),
                                        &chosen);
}

QString QtDialogs::choose_folder(const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent_, title, folder);
}

QString QtDialogs::save_file(const QString& title, const QString& folder, const QString& name) {
    return QFileDialog::getSaveFileName(parent_, title, folder + "/" + name);
}

}  // namespace velko
