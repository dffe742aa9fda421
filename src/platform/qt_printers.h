#pragma once
#include <QPagedPaintDevice>
#include <vector>

#include "platform/printers.h"

namespace velko {

// Qt's print system: QPrinterInfo for the list, QFontDatabase for the fonts
// (Qt has no per-printer font list), QPrinter and QPainter for the job,
// QPrintPreviewDialog for the preview, QPdfWriter for PDF files.
class QtPrinters : public Printers {
  public:
    QStringList installed() override;
    QString default_printer() override;
    QStringList font_families() override;
    bool fixed_pitch(const QString& family) override;
    bool print(const PrintJob& job, QString* error) override;
    bool print_together(const std::vector<PrintJob>& jobs, QString* error) override;
    int lines_per_sheet(const PrintJob& job) override;
    bool preview(const std::vector<PrintJob>& jobs, const std::function<void()>& save_pdf,
                 QString* error) override;
    bool save_pdf(const std::vector<PrintJob>& jobs, const QString& file, QString* error) override;
};

// Draws the jobs' lines on `device` top to bottom in each job's font, one
// text line per printed line with the font's line spacing, a new sheet when
// one is full and before every job but the first. A job marked `one_sheet`
// is drawn in a smaller size when its lines would not fit one sheet. False
// when the device cannot be painted on.
bool render_print_jobs(QPagedPaintDevice& device, const std::vector<PrintJob>& jobs);

}  // namespace velko
