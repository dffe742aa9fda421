/*
 * Exports one period of the archive from the command line. The period text is parsed first, then
 * the archive folder is checked; an empty archive argument means the current directory. An
 * Overview for the period's year is built from every readout in the folder, and it is handed to
 * run_export together with a job naming the archive, target, period, time stamp and fixed system
 * font. Failures go to err through fail, with status 2 for a bad period or folder and 1 for a
 * failed export; on success, one line with the printout count goes to out.
 */
#include "app/archive_export_command.h"

#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <filesystem>
#include <system_error>

#include "archive/archive_record.h"
#include "archive/export_run.h"
#include "archive/printout_folder.h"
#include "platform/file_io.h"
#include "platform/qt_printers.h"
#include "platform/qt_text.h"
#include "platform/system_fingerprints.h"
#include "settings/velkos_ini.h"

namespace velko {
namespace {

// Prints the reason with the program prefix and returns the given status, so each caller can
// return the call directly.
int fail(std::FILE* err, const QString& why, int status) {
    std::fprintf(err, "velko: %s\n", why.toUtf8().constData());
    return status;
}

// What the overview counts: the journal's files and deleted ones, and the
// files it does not know, identified with the archive's own search terms.
std::vector<Readout> readouts_in(const std::filesystem::path& archive) {
    // Readouts start from what the journal state records, which includes deleted files.
    const ReadJournal journal = read_journal_state(archive);
    std::vector<Readout> readouts = readouts_of(journal.state);
    const auto ini = read_whole_file(archive / "velkos.ini");
    // Without a readable velkos.ini there are no search terms, and unknown files are identified
    // with none.
    const std::vector<std::string> terms =
        ini ? read_velkos_ini(*ini).entries : std::vector<std::string>{};
    for (const std::string& name : printout_file_names(archive)) {
        // Names the journal already holds are skipped, matched through journal_text, so that no
        // file is counted twice.
        if (journal.state.files.count(journal_text(name)))
            continue;
        // A file that cannot be read is left out silently rather than failing the export.
        if (const auto bytes = read_whole_file(archive / path_from_utf8(name)))
            readouts.push_back(readout_of_file(name, *bytes, terms));
    }
    return readouts;
}

}  // namespace

int export_command(const QString& period_text, const QString& target, const QString& archive,
                   std::FILE* out, std::FILE* err) {
    const auto period = parse_period(period_text.toStdString());
    if (!period)
        return fail(err,
                    QString::fromUtf8("„%1“ ist kein Zeitraum: ein Monat (2026-11), ein Quartal "
                                      "(2026-Q4) oder ein Jahr (2026).")
                        .arg(period_text),
                    2);
    const QString folder = QDir(archive.isEmpty() ? QDir::currentPath() : archive).absolutePath();
    std::error_code ec;
    if (!std::filesystem::is_directory(path_from_q(folder), ec))
        return fail(err,
                    QString::fromUtf8("Der Archivordner „%1“ ist nicht da oder kein Ordner.")
                        .arg(QDir::toNativeSeparators(folder)),
                    2);
    DiskFileWriter files;
    SystemFingerprints fingerprints;
    QtPrinters printers;
    // The overview is for the whole year of the period, and it is built from every readout in the
    // folder, not only those in the period.
    Overview overview(period->year);
    overview.build(readouts_in(path_from_q(folder)));
    ExportJob job;
    job.archive = path_from_q(folder);
    // A relative target is resolved against the current directory; the same resolution is done
    // again for the success message.
    job.target = path_from_q(QDir(target).absolutePath());
    job.period = *period;
    job.when = QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm").toStdString();
    job.font = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    const ExportResult r = run_export(files, fingerprints, printers, overview, job);
    // The export's own error text becomes the message, with status 1.
    if (!r.ok)
        return fail(err, QString::fromStdString(r.error), 1);
    std::fprintf(out, "%s\n",
                 QString::fromUtf8("Export %1: %2 Ausdrucke nach %3 geschrieben.")
                     .arg(QString::fromStdString(period_words(*period)))
                     .arg(r.printouts)
                     .arg(QDir::toNativeSeparators(QDir(target).absolutePath()))
                     .toUtf8()
                     .constData());
    return 0;
}

}  // namespace velko
