#include "app/help_panel.h"

#include <QFileInfo>

#include <QDir>
#include <QUrl>

#include "platform/qt_controls.h"

namespace velko {
namespace {
constexpr int kTwipsPerPixel = 15;
const char* const kHelpPages[] = {"/auslesen.htm", "/drucker.htm", "/dateiname.htm",
                                  "/tolvaris.htm"};
}  // namespace

HelpPanel::HelpPanel(const QTabWidget& tabs, const std::string& start_folder, QWidget* window)
    : QGroupBox(window), tabs_(tabs), start_folder_(start_folder) {
    setObjectName("Infoframe");
    setAutoFillBackground(true);
    infobrowser = make<QTextBrowser>(this, "infobrowser");
    infobrowser->setOpenExternalLinks(false);
    Infoendebutton = button(this, "Infoendebutton", "Info Ende");
    hide();
    connect(Infoendebutton, &QPushButton::clicked, this, [this] { Infoendebutton_Click(); });
}

void HelpPanel::infobutton_Click() {
    int index = tabs_.currentIndex();
    if (index < 0 || index > 3)
        return;
    // Built as a local-file address, so that a "#" or "%" in the folder stays part of the path;
    // from Qt's form of the folder, as the address takes no backslashes.
    hilfe_zeigen(
        QUrl::fromLocalFile(QDir::fromNativeSeparators(QString::fromStdString(start_folder_)) +
                            QString::fromLatin1(kHelpPages[index]))
            .toString());
}

void HelpPanel::hilfe_zeigen(const QString& address) {
    const QUrl url(address);
    // A white page would leave the user guessing: a missing page says where
    // it was looked for and how the pages come into the working folder.
    if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile()) {
        infobrowser->setHtml(
            QString::fromUtf8(
                "<h3>Diese Hilfeseite fehlt</h3><p>Gesucht: %1</p><p>Die Hilfeseiten kommen "
                "mit VELKO und werden beim Start in den Arbeitsordner kopiert. Dieses Mal "
                "wurden die mitgelieferten Dateien nicht gefunden (zum Beispiel bei einem "
                "selbst gebauten VELKO, das mit <tt>--ordner</tt> gestartet wurde).</p><p>So "
                "kommen sie dazu: VELKO installieren (Debian-Paket oder Setup) und von dort "
                "starten, oder die Dateien <tt>*.htm</tt> aus dem Ordner der Installation "
                "(<tt>/usr/share/velko</tt> bzw. der Programmordner) in den Arbeitsordner "
                "kopieren. Die Umgebungsvariable <tt>VELKO_DATEN</tt> kann den Ordner mit den "
                "mitgelieferten Dateien nennen.</p>")
                .arg(QDir::toNativeSeparators(url.toLocalFile()).toHtmlEscaped()));
    } else {
        infobrowser->setSource(url);
    }
    show();
    raise();
}

void HelpPanel::Infoendebutton_Click() {
    hide();
}

void HelpPanel::follow_window(QSize inner, QSize outer) {
    const int outer_w = outer.width() * kTwipsPerPixel;
    const int outer_h = outer.height() * kTwipsPerPixel;
    setGeometry(0, 0, inner.width(), inner.height());
    const int browser_w = (outer_w - 200) / kTwipsPerPixel;
    const int browser_h = (outer_h - 1300) / kTwipsPerPixel;
    // A window made very small gives negative sizes; those are refused.
    if (browser_w >= 0 && browser_h >= 0)
        infobrowser->setGeometry(50 / kTwipsPerPixel, 300 / kTwipsPerPixel, browser_w, browser_h);
    Infoendebutton->setGeometry((outer_w / 2 - 1000) / kTwipsPerPixel,
                                (outer_h - 1000) / kTwipsPerPixel, 2000 / kTwipsPerPixel,
                                Infoendebutton->sizeHint().height());
}

}  // namespace velko
