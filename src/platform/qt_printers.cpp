#include "platform/qt_printers.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QToolBar>
#include <algorithm>

namespace velko {
namespace {

// Without a default set in the system, the first installed printer serves.
QString system_default_printer() {
    QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty()) {
        const QStringList all = QPrinterInfo::availablePrinterNames();
        if (!all.isEmpty())
            name = all.first();
    }
    return name;
}

QPrinterInfo printer_info(const QString& name) {
    return QPrinterInfo::printerInfo(name.isEmpty() ? system_default_printer() : name);
}

QFont job_font(const PrintJob& job) {
    QFont font(job.font);
    // An unknown family falls back to a fixed-pitch one: the columns stay straight.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(job.font_size > 0 ? job.font_size : 10);
    return font;
}

// The job's font, made smaller until all its lines fit the sheet's height
// and its longest line the sheet's width.
QFont fitted_font(const PrintJob& job, QPaintDevice& device) {
    QFont font = job_font(job);
    if (!job.one_sheet || job.lines.isEmpty())
        return font;
    qsizetype longest = 0;
    for (const QString& line : job.lines) longest = std::max(longest, line.size());
    const QString widest(longest, QChar('M'));
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The same whole-pixel metrics as the drawing below.
        const QFontMetrics fm(font, &device);
        const double height = static_cast<double>(job.lines.size() - 1) * fm.lineSpacing() +
                              fm.ascent() + fm.descent();
        const double width = std::max(1, fm.horizontalAdvance(widest));
        const double scale = std::min(device.height() / height, device.width() / width);
        if (scale >= 1.0 || font.pointSizeF() <= 1.0)
            break;
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * scale * 0.995));
    }
    return font;
}

void render_job(QPainter& painter, QPagedPaintDevice& device, const PrintJob& job) {
    painter.setFont(fitted_font(job, device));
    const QFontMetrics fm = painter.fontMetrics();
    const int sheet_height = device.height();
    int y = fm.ascent();
    int on_sheet = 0;
    for (const QString& line : job.lines) {
        if (on_sheet > 0 && y + fm.descent() > sheet_height) {
            device.newPage();
            y = fm.ascent();
            on_sheet = 0;
        }
        painter.drawText(0, y, line);
        y += fm.lineSpacing();
        ++on_sheet;
    }
}

// A4 across with margins of 10 mm, for the jobs that ask for it.
void lay_out(QPagedPaintDevice& device, const std::vector<PrintJob>& jobs) {
    if (jobs.empty() || !jobs.front().a4_landscape)
        return;
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

}  // namespace

QStringList QtPrinters::installed() {
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinters::default_printer() {
    return system_default_printer();
}

QStringList QtPrinters::font_families() {
    return QFontDatabase::families();
}

bool QtPrinters::fixed_pitch(const QString& family) {
    return QFontDatabase::isFixedPitch(family);
}

bool render_print_jobs(QPagedPaintDevice& device, const std::vector<PrintJob>& jobs) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (i > 0)
            device.newPage();
        render_job(painter, device, jobs[i]);
    }
    return painter.end();
}

bool QtPrinters::print(const PrintJob& job, QString* error) {
    return print_together({job}, error);
}

bool QtPrinters::print_together(const std::vector<PrintJob>& jobs, QString* error) {
    if (jobs.empty())
        return true;
    const QPrinterInfo info = printer_info(jobs.front().printer);
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("Es ist kein Drucker eingerichtet.");
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("VELKO"));
    lay_out(printer, jobs);
    if (!printer.isValid() || !render_print_jobs(printer, jobs) ||
        printer.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("Der Drucker \"%1\" nimmt den Auftrag nicht an.")
                         .arg(info.printerName());
        return false;
    }
    return true;
}

int QtPrinters::lines_per_sheet(const PrintJob& job) {
    const QPrinterInfo info = printer_info(job.printer);
    QPrinter printer(info, QPrinter::HighResolution);
    const QFontMetricsF fm(job_font(job), &printer);
    if (fm.lineSpacing() <= 0)
        return 0;
    return static_cast<int>((printer.height() - fm.height()) / fm.lineSpacing()) + 1;
}

bool QtPrinters::preview(const std::vector<PrintJob>& jobs, const std::function<void()>& save_pdf,
                         QString*) {
    QPrinter printer(printer_info(jobs.empty() ? QString() : jobs.front().printer),
                     QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("VELKO"));
    lay_out(printer, jobs);
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("VELKO - Seitenansicht"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&jobs](QPrinter* p) { render_print_jobs(*p, jobs); });
    if (save_pdf) {
        if (auto* bar = dialog.findChild<QToolBar*>()) {
            bar->addSeparator();
            QAction* action = bar->addAction(QStringLiteral("Als PDF speichern"));
            action->setObjectName(QStringLiteral("als_pdf_speichern"));
            QObject::connect(action, &QAction::triggered, &dialog, [&save_pdf] { save_pdf(); });
        }
    }
    // A whole sheet in the dialog's first size is too small to read; the
    // sheet's width fills the view instead. The dialog's own action does it,
    // so that its tool bar shows the zoom that is in force.
    if (auto* fit_width = dialog.findChild<QAction*>(QStringLiteral("fitWidthAction")))
        fit_width->trigger();
    else if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
        view->fitToWidth();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog.resize(QSize(900, 1100).boundedTo(screen->availableSize() * 9 / 10));
    dialog.exec();
    return true;
}

bool QtPrinters::save_pdf(const std::vector<PrintJob>& jobs, const QString& file, QString* error) {
    // Written beside the target and renamed at the end: an old file is never
    // left half overwritten.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    {
        QPdfWriter writer(&out);
        writer.setTitle(QStringLiteral("VELKO"));
        writer.setCreator(QStringLiteral("VELKO"));
        // The sheet of the printer the jobs are meant for, so the file looks like the print.
        const QPrinter target(printer_info(jobs.empty() ? QString() : jobs.front().printer));
        writer.setPageLayout(target.pageLayout());
        lay_out(writer, jobs);
        writer.setResolution(1200);
        if (!render_print_jobs(writer, jobs)) {
            if (error)
                *error = QStringLiteral("Die PDF-Datei kann nicht erzeugt werden.");
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

}  // namespace velko
