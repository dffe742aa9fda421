// A second VELKO as far as the archive goes: stores COUNT printouts of its
// own (each text names TAG and its number) into FOLDER through the program's
// printout store and journal, with the real clock, as fast as it can, and
// ends once its journal entries are written. Exit status 0 when every
// printout and entry is on the disk.
//   journal_writer_process FOLDER COUNT TAG
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdio>
#include <string>

#include "archive/archive_record.h"
#include "archive/printout_store.h"
#include "platform/file_io.h"
#include "platform/process_identity.h"
#include "platform/qt_clock.h"
#include "platform/system_fingerprints.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: journal_writer_process FOLDER COUNT TAG\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = velko::path_from_utf8(argv[1]);
    const int count = std::stoi(argv[2]);
    const std::string tag = argv[3];

    velko::QtClock clock;
    velko::DiskFileWriter files;
    velko::SystemFingerprints fingerprints;
    velko::ArchiveRecord record(
        {clock,
         files,
         fingerprints,
         {velko::host_name(), velko::process_id()},
         velko::process_running,
         "journal_writer_process"},
        [] { return QDateTime::currentDateTime().toString(Qt::ISODate).toStdString(); });
    record.set_folder(folder);
    velko::PrintoutStore store(clock, files, folder);
    store.set_record(&record);

    int stored = 0;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (stored < count) {
            const std::string text =
                "AUTOMAT " + tag + "\nAUSDRUCK " + std::to_string(stored) + "\nKASSE 12,50\n";
            store.store(tag + "_" + std::to_string(stored) + ".txt", text);
            ++stored;
        } else if (record.writer().idle()) {
            app.quit();
        }
    });
    step.start(0);
    app.exec();
    return store.unsaved().empty() && record.writer().idle() ? 0 : 1;
}
