#pragma once
// Where VELKO works when started from the menu, and where the installation
// keeps the files VELKO ships (help pages, error texts, card template).
#include <QString>

namespace velko {

// <documents>/VELKO when the desktop names a documents folder that exists
// (~/Dokumente on a German desktop, "Documents" on Windows), else ~/VELKO.
QString user_work_folder();

// VELKO_DATEN when set, else the first of Qt's application data folders that
// holds "fehtolv": ~/.local/share/velko, /usr/local/share/velko and
// /usr/share/velko on Linux; on Windows also the program's folder and its
// "data" folder beside velko.exe. Empty when none does. Needs the
// application object, named "velko".
QString shipped_files_folder();

}  // namespace velko
