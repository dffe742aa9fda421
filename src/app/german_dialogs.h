#pragma once
// Qt's own dialogs in German like the rest of the window: the file dialog,
// the print dialog and preview, the buttons of message boxes. The texts are
// Qt's translations as the system installs them (qt6-translations-l10n).
#include <QCoreApplication>
#include <QTranslator>

namespace velko {

// The translator installed (owned by `app`); null when the system has no
// German translation of Qt, and the dialogs then stay English.
QTranslator* load_german_qt_texts(QCoreApplication& app);

}  // namespace velko
