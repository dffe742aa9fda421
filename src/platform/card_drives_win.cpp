#include <windows.h>

#include "platform/card_drives.h"

namespace velko {

QStringList card_drives() {
    QStringList drives;
    const DWORD present = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(present & (1u << i)))
            continue;
        const wchar_t root[] = {wchar_t(L'A' + i), L':', L'\\', 0};
        if (GetDriveTypeW(root) == DRIVE_REMOVABLE)
            drives.push_back(QString(QChar(u'A' + i)) + u':');
    }
    return drives;
}

std::filesystem::path card_drive_folder(const QString& drive) {
    // "E:" alone is the current folder on E:, not its top.
    return std::filesystem::path(drive.toStdWString() + L"\\");
}

}  // namespace velko
