// Qt's own dialogs speak German once the program has loaded Qt's translations.
#include "app/german_dialogs.h"
#include "support/real_part.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>

namespace velko::test {
namespace {

TEST(GermanDialogs, AStandardButtonSaysAbbrechen) {
    const QString file =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
    VELKO_NEED_PART(QFile::exists(file), file.toStdString() + " (qt6-translations-l10n)");
    QTranslator* texts = load_german_qt_texts(*qApp);
    ASSERT_NE(texts, nullptr);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QString cancel = box.button(QDialogButtonBox::Cancel)->text().remove('&');
    // The other tests of this program see Qt as it was.
    QCoreApplication::removeTranslator(texts);
    delete texts;
    EXPECT_EQ(cancel, "Abbrechen");
}

}  // namespace
}  // namespace velko::test
