/*
 * Runs one export in a fixed order: the year is set on the overview, the target folder is
 * prepared, the printout files are written, the overview table is saved as a PDF, and the manifest
 * comes last. Only a failed folder preparation stops the run early. After that every step still
 * runs, the first error is the one returned, and the files written so far are always reported.
 */
#include "archive/export_run.h"

#include "platform/file_io.h"

namespace velko {

PrintJob overview_print_job(const Overview& overview, const ExportPeriod& period,
                            const std::set<std::string>& machines, const std::string& archive_name,
                            const QString& font) {
    PrintJob job;
    job.font = font;
    job.font_size = 8;
    job.a4_landscape = true;
    for (const std::string& line : overview_lines(overview, period, machines, archive_name))
        job.lines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    return job;
}

ExportResult run_export(FileWriter& files, const Fingerprints& fingerprints, Printers& printers,
                        Overview& overview, const ExportJob& job) {
    // This comes first so that the selection and the PDF job below read the overview with the
    // period's year.
    overview.set_year(job.period.year);
    ExportResult ready = prepare_export_folder(job.target);
    if (!ready.ok)
        return ready;
    // This result is kept even on failure, because the PDF and the manifest are still made
    // afterwards.
    ExportResult r = write_export_files(files, fingerprints, job.archive, job.target, overview,
                                        export_selection(overview, job.period, job.machines));
    const std::string archive_name = utf8_from_path(job.archive);
    QString pdf_error;
    const QString pdf =
        QString::fromStdString(utf8_from_path(job.target / std::string(kExportPdf)));
    if (printers.save_pdf(
            {overview_print_job(overview, job.period, job.machines, archive_name, job.font)}, pdf,
            &pdf_error))
        r.written.emplace_back(kExportPdf);
    else if (r.ok)
        r = {false, std::string(kExportPdf) + ": " + pdf_error.toStdString(), r.written,
             r.printouts};
    // The manifest names what is there, also after a failure: the next
    // export may take the folder.
    const ExportResult m =
        write_export_manifest(files, job.target, job.period, job.when, r.written, r.printouts);
    // The manifest's error is reported only when nothing failed before it.
    if (r.ok && !m.ok)
        return {false, std::string(kExportManifest) + ": " + m.error, r.written, r.printouts};
    return r;
}

}  // namespace velko
