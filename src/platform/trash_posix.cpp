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
// is the archive. The user's data folder, where the home trash lies, is made
// first as the desktop makes it (a new home has none until a desktop program
// writes there); should Qt trash into the working folder all the same, that
// is undone (the place in the trash Qt reports is then relative).
bool make_desktop_data_folder() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return false;
    if (QFileInfo(data).isDir())
        return true;
    // Private to the user, as the XDG base-directory rules ask of it.
    if (!QDir().mkpath(data))
        return false;
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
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

Removal move_to_trash(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return Removal::absent;
    if (ec) {
        error = ec;
        return Removal::failed;
    }
    const QString path = to_q_path(file);
    QString in_trash;
    if (make_desktop_data_folder() && QFile::moveToTrash(path, &in_trash)) {
        if (QFileInfo(in_trash).isAbsolute())
            return Removal::trashed;
        if (!undo_trash_in_working_folder(in_trash, path))
            return Removal::trashed;  // it lies in files/ of the folder: not lost
    }
    // Qt says only that it did not work: a folder with no trash of its own,
    // a trash on another drive, or a file that cannot be moved at all. The
    // caller asks before anything is deleted for good.
    return Removal::no_trash;
}

Removal delete_for_good(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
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
