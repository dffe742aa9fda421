#include "platform/trash.h"

#include "platform/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velko {
namespace {

QString to_q_path(const std::filesystem::path& p) {
    return QString::fromStdString(utf8_from_path(p));
}

// Qt 6.4 on a freedesktop system that has no folder for a trash at all does
// not refuse: it "trashes" into files/ and info/ of the working folder, which
// is the archive. That case is told beforehand (no data folder of the
// desktop, where the home trash lies) and, should it happen all the same,
// undone afterwards (the place in the trash Qt reports is then relative).
bool desktop_has_data_folder() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return QFileInfo(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).isDir();
#else
    return true;
#endif
}

bool undo_trash_in_working_folder(const QString& in_trash, const QString& original) {
    if (!QFile::rename(in_trash, original))
        return false;
    const QString name = QFileInfo(in_trash).fileName();
    QFile::remove(QStringLiteral("info/") + name + QStringLiteral(".trashinfo"));
    // Only when empty: folders of these names may have been there before.
    QDir().rmdir(QStringLiteral("files"));
    QDir().rmdir(QStringLiteral("info"));
    return true;
}

}  // namespace

Removal move_to_trash_or_delete(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
    const QString path = to_q_path(file);
    QString in_trash;
    if (desktop_has_data_folder() && QFile::moveToTrash(path, &in_trash)) {
        if (QFileInfo(in_trash).isAbsolute())
            return Removal::trashed;
        if (!undo_trash_in_working_folder(in_trash, path))
            return Removal::trashed;  // it lies in files/ of the folder: not lost
    }
    // Qt says only that it did not work: a folder with no trash of its own, a
    // trash on another drive, or a file that cannot be moved at all. Deleting
    // is what the button did before there was a trash; where that fails too,
    // the file stays and the caller says why.
    std::error_code ec;
    if (std::filesystem::remove(file, ec))
        return Removal::deleted;
    if (ec) {
        error = ec;
        return Removal::failed;
    }
    return Removal::absent;
}

}  // namespace velko
