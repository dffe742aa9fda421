// End to end: "Drucken" through Qt's print system to the CUPS printer "PDF"
// (cups-pdf) on a CUPS server of the test's own, read back from the PDF files
// it writes. Skipped (under CI=true: failed) when that server cannot be had.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "app/form1.h"
#include "pdf_text.h"
#include "platform/qt_printers.h"
#include "platform/qt_text.h"
#include "platform/sim_clock.h"
#include "private_cups.h"
#include "qstring_print.h"
#include "support/fake_serial_port.h"
#include "support/form_fixture.h"
#include "support/real_part.h"

namespace velko::test {
namespace {

const char* const kMono = "DejaVu Sans Mono";

// Where cups-pdf puts the files of this user's jobs.
QString cups_pdf_folder() {
    const QByteArray forced = qgetenv("VELKO_CUPS_PDF_DIR");
    if (!forced.isEmpty())
        return QString::fromLocal8Bit(forced);
    QFile conf("/etc/cups/cups-pdf.conf");
    if (!conf.open(QIODevice::ReadOnly))
        return {};
    for (const QString& line : QString::fromUtf8(conf.readAll()).split('\n')) {
        const QString l = line.trimmed();
        if (l.startsWith("Out "))
            return l.mid(4).trimmed().replace("${HOME}", QDir::homePath());
    }
    return {};
}

int job_number(const QString& name) {
    const auto m = QRegularExpression("job_(\\d+)").match(name);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::set<QString> pdf_files(const QString& folder) {
    std::set<QString> names;
    for (const QString& n : QDir(folder).entryList({"*.pdf"}, QDir::Files)) names.insert(n);
    return names;
}

// The folder is shared by every print server of the machine: only files of
// jobs numbered from `first_job` on are this test's.
bool ours(const QString& name, int first_job) {
    const int n = job_number(name);
    return n >= first_job && n < first_job + 1000;
}

// The text of this test's files that appear beside `before`, in job order,
// once `count` of them can be read completely; nullopt after the time is up.
// The files read are removed.
std::optional<std::vector<std::vector<QStringList>>> new_jobs(const QString& folder,
                                                              const std::set<QString>& before,
                                                              int first_job, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::map<int, QString> fresh;
        for (const QString& n : pdf_files(folder))
            if (!before.count(n) && ours(n, first_job))
                fresh.emplace(job_number(n), n);
        if (fresh.size() >= count) {
            std::vector<std::vector<QStringList>> jobs;
            for (const auto& [number, name] : fresh) {
                auto pages = pdf_pages(QDir(folder).filePath(name));
                if (!pages)
                    break;  // still being written
                jobs.push_back(*pages);
            }
            if (jobs.size() == fresh.size()) {
                for (const auto& entry : fresh) QFile::remove(QDir(folder).filePath(entry.second));
                return jobs;
            }
        }
        // Waiting for another process (the spooler), not timing our own code.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return std::nullopt;
}

QString cell(const QString& s) {
    return s.leftJustified(24, ' ', true);
}

QString trimmed_right(QString s) {
    while (s.endsWith(' ')) s.chop(1);
    return s;
}

TEST(CupsPrint, MultiColumnPagesArriveAsOneJobEachAndPrintoutsChosenTogetherAsOne) {
    VELKO_NEED_PART(have_pdftotext(), "pdftotext (poppler-utils)");
    VELKO_NEED_PART(QFontDatabase::families().contains(kMono), "the font " << kMono);
    const QString folder = cups_pdf_folder();
    VELKO_NEED_PART(!folder.isEmpty(), "cups-pdf (its configuration names no output folder)");
    PrivateCups cups;
    QString why;
    VELKO_NEED_PART(cups.start(&why), "a private CUPS server with cups-pdf: " << why.toStdString());
    ASSERT_FALSE(QPrinterInfo::printerInfo("PDF").isNull()) << "Qt does not see the printer PDF";
    const bool folder_existed = QDir(folder).exists();
    const std::set<QString> before = pdf_files(folder);

    SimClock clock;
    FakeSerialPort port{clock};
    FakePortLocator locator;
    QtPrinters printers;
    FakeDialogs dialogs;
    DiskFileWriter files;
    Platform platform{clock,   port,  locator, printers,
                      dialogs, files, [] {},   [] { return std::string(); }};
    Form1 f(platform);
    f.settings().printer_name = "PDF";
    f.settings().font_name = kMono;
    f.settings().printer_font_size = 10;

    // First a single-column reference without margin: it shows where the sheet's text begins.
    f.settings().binding_margin = 0;
    f.print()->Check9->setCheckState(Qt::Unchecked);
    f.shown_printout().lines = {"Referenz", "Bezugszeile mit mehr als 24 Zeichen"};
    f.Druckbutton()->click();

    const QString long_entry = "Einsatz gesamt 1234,50 EUR";  // 26 characters
    const QStringList entries = {"A1", "A2", "A3", "A4", long_entry, "A6", "A7"};
    f.shown_printout().lines.clear();
    for (const QString& entry : entries) f.shown_printout().lines.push_back(from_q(entry));
    f.print()->Check9->setCheckState(Qt::Checked);
    f.settings().print_columns = 3;
    f.settings().print_lines = 2;
    f.settings().column_gap = 4;
    f.settings().binding_margin = 3;
    f.Druckbutton()->click();
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();

    // Two printouts chosen together, single column: one job, each from a new sheet.
    f.print()->Check9->setCheckState(Qt::Unchecked);
    f.settings().binding_margin = 0;
    f.print()->chosen_printouts = [](std::vector<std::vector<std::string>>& printouts, QString&) {
        printouts = {{"Erster Ausdruck", "seine zweite Zeile"}, {"Zweiter Ausdruck"}};
        return true;
    };
    f.Druckbutton()->click();
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();

    auto jobs = new_jobs(folder, before, cups.first_job(), 4);
    if (!folder_existed)
        QDir().rmdir(
            folder);  // only when cups-pdf made it for these jobs and nothing else is in it
    ASSERT_TRUE(jobs) << "the PDF files did not appear in " << folder.toStdString();
    ASSERT_EQ(jobs->size(), 4u);
    ASSERT_EQ((*jobs)[0].size(), 1u);
    const QStringList reference = (*jobs)[0][0];
    ASSERT_EQ(reference.size(), 2);
    const qsizetype sheet_edge = reference[0].indexOf("Referenz");
    ASSERT_GE(sheet_edge, 0);
    EXPECT_EQ(reference[1], QString(sheet_edge, ' ') + "Bezugszeile mit mehr als 24 Zeichen");

    const QString m(3, ' '), g(4, ' ');
    const std::vector<QStringList> expected = {
        {m + cell("A1") + g + cell("A3") + g + cell(long_entry),
         m + cell("A2") + g + cell("A4") + g + cell("A6")},
        {m + cell("A7")},  // its second line is all blanks
    };
    for (std::size_t page = 0; page < expected.size(); ++page) {
        const auto& job = (*jobs)[page + 1];
        ASSERT_EQ(job.size(), 1u) << "every page is a job of its own";
        QStringList got;
        for (const QString& line : job[0]) got << line.mid(sheet_edge);
        QStringList want;
        for (const QString& line : expected[page]) want << trimmed_right(line);
        EXPECT_EQ(got, want) << "page " << page + 1;
    }
    const std::vector<QStringList> together = (*jobs)[3];
    ASSERT_EQ(together.size(), 2u) << "one job of two sheets";
    auto text = [&](const QStringList& lines) {
        QStringList got;
        for (const QString& line : lines) got << line.mid(sheet_edge);
        return got;
    };
    EXPECT_EQ(text(together[0]), (QStringList{"Erster Ausdruck", "seine zweite Zeile"}));
    EXPECT_EQ(text(together[1]), (QStringList{"Zweiter Ausdruck"}));
}

}  // namespace
}  // namespace velko::test
