#include <QStorageInfo>

#include "platform/card_drives.h"

namespace velko {

QStringList card_drives() {
    QStringList drives;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        // What a card reader gives: a writable volume mounted for the user.
        if (!v.isValid() || !v.isReady() || v.isReadOnly())
            continue;
        if (root.startsWith("/media/") || root.startsWith("/run/media/") ||
            root.startsWith("/mnt/"))
            drives.push_back(root);
    }
    return drives;
}

std::filesystem::path card_drive_folder(const QString& drive) {
    return std::filesystem::path(drive.toStdString());
}

}  // namespace velko
