#pragma once
// velko --export ZEITRAUM ZIELORDNER [--ordner ARCHIV]: the export of
// "Übersicht" without a window, for a tax advisor's scheduled use.
#include <QString>
#include <cstdio>

namespace velko {

// Needs a QApplication (the PDF). What was written goes to `out`, a reason
// to `err`. 0: everything was written; 1: the export failed, and why; 2:
// the command line or the archive folder is wrong.
int export_command(const QString& period, const QString& target, const QString& archive,
                   std::FILE* out, std::FILE* err);

}  // namespace velko
