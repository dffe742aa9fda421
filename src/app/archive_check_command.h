#pragma once
// velko --archiv-pruefen [ORDNER]: the check of "Archiv prüfen" without a
// window, for a scheduled run. It writes nothing into the folder.
#include <QString>
#include <cstdio>

namespace velko {

// The report goes to `out` (UTF-8), a reason it could not check to `err`.
// 0: all is well; 1: the report names differences; 2: not checked.
int check_archive_command(const QString& folder, std::FILE* out, std::FILE* err);

}  // namespace velko
