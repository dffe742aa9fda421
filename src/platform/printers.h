#pragma once
// The printers of the system, as the window needs them.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace velko {

struct PrintJob {
    QString printer;  // empty: the default printer
    QString font;
    int font_size = 10;
    QStringList lines;  // one printed line each; the printer starts a new sheet when one is full
    // The lines are one page: drawn smaller where needed, never onto a second sheet.
    bool one_sheet = false;
    // On A4 across (a table such as the overview), whatever the printer's own sheet.
    bool a4_landscape = false;
};

class Printers {
  public:
    virtual ~Printers() = default;
    virtual QStringList installed() = 0;  // device names, in the system's order
    virtual QString default_printer() = 0;
    virtual QStringList font_families() = 0;
    // Every character as wide as the next: the receipt's columns stay straight.
    virtual bool fixed_pitch(const QString& family) {
        (void)family;
        return false;
    }
    // One print job; false with a reason when it could not be made.
    virtual bool print(const PrintJob& job, QString* error) = 0;
    // Several jobs' lines as one print job, each from a new sheet: several
    // printouts chosen together reach the printer as one document.
    virtual bool print_together(const std::vector<PrintJob>& jobs, QString* error) = 0;
    // How many lines in the job's font and size fit on one sheet of its
    // printer; 0 when that is not known.
    virtual int lines_per_sheet(const PrintJob& job) {
        (void)job;
        return 0;
    }

    // Shows the jobs as they would print, each from a new sheet, and lets the
    // user print them from there. `save_pdf` runs when the user asks to keep
    // them as a PDF file. False with a reason when there is no preview.
    virtual bool preview(const std::vector<PrintJob>& jobs, const std::function<void()>& save_pdf,
                         QString* error) {
        (void)jobs, (void)save_pdf;
        if (error)
            *error = QStringLiteral("Keine Seitenansicht vorhanden.");
        return false;
    }
    // The jobs as one PDF file, each from a new sheet; false with a reason.
    virtual bool save_pdf(const std::vector<PrintJob>& jobs, const QString& file, QString* error) {
        (void)jobs, (void)file;
        if (error)
            *error = QStringLiteral("PDF-Dateien werden nicht unterst\u00FCtzt.");
        return false;
    }
};

}  // namespace velko
