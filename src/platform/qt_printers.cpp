#include "platform/qt_printers.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace velko {

QStringList QtPrinters::installed() { return QPrinterInfo::availablePrinterNames(); }

QString QtPrinters::default_printer() { return QPrinterInfo::defaultPrinterName(); }

QStringList QtPrinters::font_families() { return QFontDatabase::families(); }

bool QtPrinters::print(const PrintJob& job, QString* error) {
    QPrinterInfo info = job.printer.isEmpty() ? QPrinterInfo::defaultPrinter()
                                              : QPrinterInfo::printerInfo(job.printer);
    if (info.isNull()) {
        if (error) *error = QStringLiteral("Kein Drucker gefunden.");
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("VELKO"));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) *error = QStringLiteral("Der Drucker \"%1\" kann nicht drucken.").arg(info.printerName());
        return false;
    }
    QFont font(job.font, job.font_size > 0 ? job.font_size : 10);
    painter.setFont(font);
    QFontMetrics fm(painter.font(), &printer);
    const int line_height = fm.lineSpacing();
    const int page_height = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    int y = fm.ascent();
    for (const QString& line : job.lines) {
        if (y + fm.descent() > page_height) {
            printer.newPage();
            y = fm.ascent();
        }
        painter.drawText(0, y, line);
        y += line_height;
    }
    return painter.end();
}

}  // namespace velko
