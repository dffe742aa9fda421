// The help pages loaded into a QTextBrowser by a file:// address, as the help
// panel does: the declared charset must turn the page's bytes into the right
// umlauts, or a technician reads "SchlÃ¼sselcode".
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>
#include <QUrl>

namespace {

struct Page {
    const char* file;
    const char* title;
    const char* words_with_umlauts[3];  // UTF-8 in this source
};

const Page kPages[] = {
    {"auslesen.htm", "VELKO - Hilfe: Auslesen", {"Schlüsselcode", "L Löschen", "E Einsätze"}},
    {"drucker.htm",
     "VELKO - Hilfe: Drucker",
     {"Anzeige-Schriftgröße", "Drucker-Schriftgröße", "für"}},
    {"dateiname.htm", "VELKO - Hilfe: Dateiname", {"Geräte-Nr.", "Löschen", "Anführungszeichen"}},
    {"tolvaris.htm",
     "VELKO - Hilfe: Tolvaris",
     {"Während ein Befehl", "Tolvaris Löschen", "Kenndaten"}},
};

TEST(HelpPagesRender, UmlautsAndTitlesComeThroughTheViewer) {
    for (const Page& p : kPages) {
        SCOPED_TRACE(p.file);
        QTextBrowser browser;
        browser.setSource(QUrl(QStringLiteral("file://") + QStringLiteral(VELKO_DATA_DIR) +
                               QLatin1Char('/') + QLatin1String(p.file)));
        const QString text = browser.toPlainText();
        ASSERT_GT(text.size(), 300) << "page did not load";
        EXPECT_EQ(browser.documentTitle(), QString::fromUtf8(p.title));
        for (const char* w : p.words_with_umlauts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(w))) << w;
        EXPECT_FALSE(text.contains(QChar(0xFFFD))) << "undecodable bytes";
        EXPECT_FALSE(text.contains(QChar(0x00C3))) << "UTF-8 read as a one-byte charset";
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
