#pragma once
#include "platform/printers.h"

namespace velko {

// Qt's print system: QPrinterInfo for the list, QFontDatabase for the fonts
// (Qt has no per-printer font list), QPrinter and QPainter for the job.
class QtPrinters : public Printers {
public:
    QStringList installed() override;
    QString default_printer() override;
    QStringList font_families() override;
    bool print(const PrintJob& job, QString* error) override;
};

}  // namespace velko
