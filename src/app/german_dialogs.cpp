#include "app/german_dialogs.h"

#include <QLibraryInfo>

namespace velko {

QTranslator* load_german_qt_texts(QCoreApplication& app) {
    // German whatever the desktop's language: every text of the window is.
    auto* texts = new QTranslator(&app);
    if (!texts->load(QStringLiteral("qtbase_de"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete texts;
        return nullptr;
    }
    app.installTranslator(texts);
    return texts;
}

}  // namespace velko
