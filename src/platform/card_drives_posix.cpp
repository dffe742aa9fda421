/*
 * Lists card drives by passing Qt's mounted volumes through the Qt-free card_drives rule and
 * converting the kept roots back to QStrings. On this platform a drive entry is already its
 * folder.
 */
#include <QStorageInfo>

#include "platform/card_drives.h"
#include "platform/card_volumes.h"
#include "platform/qt_text.h"

namespace velko {

QStringList card_drives() {
    std::vector<MountedVolume> mounted;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        mounted.push_back({to_native_path(v.rootPath()), v.isValid(), v.isReady(), v.isReadOnly()});
    QStringList drives;
    for (const std::string& root : card_drives(mounted)) drives.push_back(from_native_path(root));
    return drives;
}

std::filesystem::path card_drive_folder(const QString& drive) {
    return std::filesystem::path(to_native_path(drive));
}

}  // namespace velko
