/*
 * Makes the given folder absolute, creates it when it is missing, enters it as the current folder
 * and copies in the shipped files it lacks, gathering every remark into one notice.
 */
#include "app/work_folder.h"

#include <QDir>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "app/shipped_files.h"
#include "app/version.h"

namespace velko {

namespace {

QString names(const std::vector<std::string>& list) {
    QStringList out;
    for (const std::string& n : list) out << QString::fromStdString(n);
    return out.join(", ");
}

}  // namespace

WorkFolderStart enter_work_folder(const QString& folder, const QString& shipped,
                                  FileWriter& writer) {
    WorkFolderStart out;
    out.folder = QDir(folder).absolutePath();
    const std::filesystem::path path = QDir(out.folder).filesystemAbsolutePath();
    std::error_code ec;
    // create_directories returns true only when it made a folder, which alone brings the
    // new-folder sentence; a folder already there gives false and no error.
    const bool made = std::filesystem::create_directories(path, ec);
    // Either failure leaves entered false; the system message is added only when creating failed,
    // not when entering did.
    if (ec || !QDir::setCurrent(out.folder)) {
        out.notice = QString::fromUtf8("VELKO kann im Ordner \u201E%1\u201C nicht arbeiten%2.")
                         .arg(QDir::toNativeSeparators(out.folder),
                              ec ? ": " + QString::fromLocal8Bit(ec.message().c_str()) : "");
        return out;
    }
    out.entered = true;

    QStringList said;
    if (made)
        said << QString::fromUtf8("Neuer Ordner f\u00FCr Ausdrucke und Einstellungen: %1.")
                    .arg(QDir::toNativeSeparators(out.folder));
    if (shipped.isEmpty()) {
        said << QString::fromUtf8(
            "Die mitgelieferten Dateien (Hilfeseiten, fehtolv, TOLVARI1.TLV) wurden nicht "
            "gefunden; VELKO arbeitet ohne sie.");
    } else {
        const FillReport r =
            fill_with_shipped_files(QDir(shipped).filesystemAbsolutePath(), path, kVersion, writer);
        if (!r.missing.empty())
            said << QString::fromUtf8("Nicht mitgeliefert: %1.").arg(names(r.missing));
        for (const std::string& e : r.errors)
            said << QString::fromUtf8("Nicht kopiert: %1.").arg(QString::fromLocal8Bit(e.c_str()));
    }
    // The sentences join with spaces; with none of them, the notice stays empty.
    out.notice = said.join(' ');
    return out;
}

}  // namespace velko
