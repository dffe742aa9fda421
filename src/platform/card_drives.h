#pragma once
// The drives a card reader gives, as the device tab lists them.
#include <QString>
#include <QStringList>
#include <filesystem>

namespace velko {

// Writable removable volumes: on Linux the folders they are mounted at
// ("/media/anna/KARTE"), on Windows the removable drives by letter ("E:").
QStringList card_drives();

// The folder to write into for an entry of that list ("E:" is "E:\").
std::filesystem::path card_drive_folder(const QString& drive);

}  // namespace velko
