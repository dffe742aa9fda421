#include "platform/user_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velko {

QString user_work_folder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt names ~/Documents even where the desktop has no such folder; a
    // folder VELKO would make there by itself helps nobody find the printouts.
    const QString base =
        !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return QDir(base).filePath("VELKO");
}

QString shipped_files_folder() {
    const QString given = qEnvironmentVariable("VELKO_DATEN");
    if (!given.isEmpty())
        return given;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        if (QFileInfo(QDir(dir).filePath("fehtolv")).isFile())
            return dir;
    return {};
}

}  // namespace velko
