/*
 * Runs the archive check over one folder without a window and prints its report. An empty folder
 * argument means the current directory, and either way the path is made absolute before use.
 * ArchiveCheck is stepped until it reports no more work; only then are its findings formatted,
 * with the native path and the current local time. The exit status is 2 when the folder is missing
 * or the journal is unreadable, 1 when the findings are not all well, and 0 otherwise.
 */
#include "app/archive_check_command.h"

#include <QDateTime>
#include <QDir>
#include <filesystem>
#include <system_error>

#include "archive/archive_check.h"
#include "platform/qt_text.h"
#include "platform/system_fingerprints.h"

namespace velko {

int check_archive_command(const QString& folder, std::FILE* out, std::FILE* err) {
    const QString path = QDir(folder.isEmpty() ? QDir::currentPath() : folder).absolutePath();
    std::error_code ec;
    if (!std::filesystem::is_directory(path_from_q(path), ec)) {
        std::fprintf(err, "velko: %s\n",
                     QString::fromUtf8("Der Ordner „%1“ ist nicht da oder kein Ordner.")
                         .arg(QDir::toNativeSeparators(path))
                         .toUtf8()
                         .constData());
        return 2;
    }
    SystemFingerprints fingerprints;
    ArchiveCheck check(fingerprints, path_from_q(path));
    // step() is called until it returns false, and the findings are read only after that, so the
    // report covers the whole check.
    while (check.step()) {
    }
    const std::string when =
        QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm:ss").toStdString();
    const std::string report =
        check_report(check.findings(), QDir::toNativeSeparators(path).toStdString(), when);
    // The report is written and flushed before the journal is judged, so a run that ends with
    // status 2 for an unreadable journal has still printed a full report.
    std::fwrite(report.data(), 1, report.size(), out);
    std::fflush(out);
    const CheckFindings& f = check.findings();
    if (!f.journal_readable) {
        std::fprintf(
            err, "velko: %s\n",
            QString::fromUtf8("Das Journal kann nicht gelesen werden.").toUtf8().constData());
        return 2;
    }
    return f.all_well() ? 0 : 1;
}

}  // namespace velko
