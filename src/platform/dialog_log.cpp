#include "platform/dialog_log.h"

#include <QAbstractButton>
#include <QFile>
#include <QTimer>

namespace velko {

// One record per dialog: "[kind] title", the text, an empty line. The file is
// opened and closed each time, so a record survives the program being killed.
void DialogLog::append(const char* kind, const QString& title, const QString& text) {
    QFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(QString("[%1] %2\n%3\n\n").arg(QString::fromLatin1(kind), title, text).toUtf8());
}

void DialogLog::error(const QString& title, const QString& text) {
    append("error", title, text);
}

void DialogLog::info(const QString& title, const QString& text) {
    append("info", title, text);
}

bool DialogLog::ok_cancel(const QString& title, const QString& text) {
    append("ok_cancel", title, text);
    return false;
}

bool DialogLog::confirm_loss(const QString& title, const QString& text) {
    append("confirm_loss", title, text);
    return false;
}

Dialogs::Answer DialogLog::yes_no_cancel(const QString& title, const QString& text) {
    append("yes_no_cancel", title, text);
    return Answer::cancel;
}

int DialogLog::choose(const QString& title, const QString& text, const QStringList& choices) {
    append("choose", title, text + "\n[" + choices.join("|") + "|Abbrechen]");
    return -1;
}

void DialogLog::report(const QString& title, const QString& text) {
    append("report", title, text);
}

QString DialogLog::choose_folder(const QString& title, const QString& folder) {
    append("choose_folder", title, folder);
    return {};
}

QString DialogLog::save_file(const QString& title, const QString& folder, const QString& name) {
    append("save_file", title, folder + "/" + name);
    return {};
}

QString DialogLog::open_file(const QString& title, const QString& folder, const QString& name,
                             const QStringList&, const QString&) {
    append("open_file", title, folder + "/" + name);
    return file_to_open_;
}

void press_when_up(QWidget& window, const QString& object_name) {
    if (object_name.isEmpty())
        return;
    // As a user would: once the button can be pressed (a start-up's device
    // query may hold it for a while).
    auto* wait = new QTimer(&window);
    QObject::connect(wait, &QTimer::timeout, &window, [&window, object_name, wait] {
        auto* button = window.findChild<QAbstractButton*>(object_name);
        if (!button || !button->isEnabled())
            return;
        wait->deleteLater();
        button->click();
    });
    wait->start(100);
}

}  // namespace velko
