#include "app/help_panel.h"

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
    infobrowser->setSource(QUrl(address));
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
