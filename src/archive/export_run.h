#pragma once
// An export as the window and the command line run it: the folder made
// ready, the printouts' files, the overview of the period as a PDF through
// the program's printing, and the manifest last.
#include <QString>
#include <filesystem>
#include <set>
#include <string>

#include "archive/overview.h"
#include "archive/period_export.h"
#include "platform/file_writer.h"
#include "platform/printers.h"
#include "platform/sha256.h"

namespace velko {

struct ExportJob {
    std::filesystem::path archive, target;
    ExportPeriod period;
    std::set<std::string> machines;  // row keys; empty: all
    std::string when;                // the time of the export as shown
    QString font;                    // fixed-pitch, for the PDF's table
};

// `overview` is set to the period's year.
ExportResult run_export(FileWriter& files, const Fingerprints& fingerprints, Printers& printers,
                        Overview& overview, const ExportJob& job);

// The overview's table of a period as one print job: A4 across.
PrintJob overview_print_job(const Overview& overview, const ExportPeriod& period,
                            const std::set<std::string>& machines, const std::string& archive_name,
                            const QString& font);

}  // namespace velko
