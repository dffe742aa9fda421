// The help panel and what follows the window's size.
#include <QResizeEvent>
#include <QUrl>

#include "app/form1.h"

namespace velko {
namespace {
constexpr int kTwipsPerPixel = 15;
const char* const kHelpPages[] = {"/auslesen.htm", "/drucker.htm", "/dateiname.htm",
                                  "/tolvaris.htm"};
}  // namespace

void Form1::infobutton_Click() {
    int index = SSTab1->currentIndex();
    if (index < 0 || index > 3)
        return;
    // Built as a local-file address, so that a "#" or "%" in the folder stays part of the path.
    hilfe_zeigen(QUrl::fromLocalFile(QString::fromStdString(start_folder) +
                                     QString::fromLatin1(kHelpPages[index]))
                     .toString());
}

void Form1::hilfe_zeigen(const QString& address) {
    infobrowser->setSource(QUrl(address));
    Infoframe->show();
    Infoframe->raise();
}

void Form1::Infoendebutton_Click() {
    Infoframe->hide();
}

void Form1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    form_resize();
}

void Form1::form_resize() {
    const QSize inner = size();
    const QSize outer = frameGeometry().size();
    if (inner.width() == 0 || inner.height() == 0 || outer.width() == 0 || outer.height() == 0)
        return;
    const int outer_w = outer.width() * kTwipsPerPixel;
    const int outer_h = outer.height() * kTwipsPerPixel;
    Infoframe->setGeometry(0, 0, inner.width(), inner.height());
    const int browser_w = (outer_w - 200) / kTwipsPerPixel;
    const int browser_h = (outer_h - 1300) / kTwipsPerPixel;
    // A window made very small gives negative sizes; those are refused.
    if (browser_w >= 0 && browser_h >= 0)
        infobrowser->setGeometry(50 / kTwipsPerPixel, 300 / kTwipsPerPixel, browser_w, browser_h);
    Infoendebutton->setGeometry((outer_w / 2 - 1000) / kTwipsPerPixel,
                                (outer_h - 1000) / kTwipsPerPixel, 2000 / kTwipsPerPixel,
                                Infoendebutton->sizeHint().height());
    List1->setGeometry(List1->x(), List1->y(), List1->width(), inner.height());
}

}  // namespace velko
