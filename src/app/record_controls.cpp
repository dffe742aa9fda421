// The overview window and the archive check, bound to the archive record.
#include "app/record_controls.h"

#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>
#include <utility>

#include "app/status_texts.h"
#include "archive/export_run.h"
#include "archive/printout_folder.h"
#include "platform/file_io.h"
#include "platform/folder_files.h"
#include "platform/qt_text.h"
#include "readout/readout_tab.h"

namespace velko {

RecordControls::RecordControls(Parts parts) : p_(parts), check_run_(p_.clock, p_.fingerprints) {
    // Both buttons are wired once here; the check's events turn its progress into the status line
    // and its end into a report.
    connect(p_.archive.archivpruefbutton, &QPushButton::clicked, this,
            [this] { archivpruefbutton_Click(); });
    connect(p_.archive.uebersichtbutton, &QPushButton::clicked, this,
            [this] { uebersichtbutton_Click(); });
    // The overview (kept by the record) is shown anew as it changes; a
    // stream of thousands of printouts refreshes it once per tenth of a second.
    refresh_ = p_.clock.make_timer(100, [this] {
        // Stopped at once so each start gives a single refresh; a window that is hidden or not yet
        // made is skipped.
        refresh_->stop();
        if (overview_ && overview_->isVisible())
            overview_->refresh();
    });
    check_run_.events.progress = [this](const ArchiveCheck::Progress& pr) {
        say(status_texts::checking(pr.done, pr.total));
    };
    check_run_.events.finished = [this](const CheckFindings& f) {
        // The label goes back from its cancel text, set when the check starts, once the run ends,
        // cancelled or not.
        p_.archive.archivpruefbutton->setText(QString::fromUtf8("Archiv prüfen"));
        say(status_texts::check_done(f.all_well(), f.cancelled));
        // The report carries the time the check ended, in day-month-year order, and names the
        // start folder.
        const std::string when =
            QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm:ss").toStdString();
        p_.dialogs.report(QString::fromUtf8("Archiv prüfen"),
                          from_utf8(check_report(f, p_.start_folder, when)));
    };
}

RecordControls::~RecordControls() {
    *alive_ = false;
    refresh_->stop();
}

void RecordControls::say(const QString& text) const {
    if (tell)
        tell(text);
}

void RecordControls::journal_loaded() {
    // After a journal load, a visible overview is drawn anew and the files the journal does not
    // know are added again.
    if (overview_ && overview_->isVisible()) {
        overview_->show_overview();
        add_unknown_files_to_overview();
    }
}

void RecordControls::recorded() {
    // Recording only starts the 100 ms timer, so many recordings close together lead to one
    // refresh when it fires.
    if (overview_ && overview_->isVisible())
        refresh_->start();
}

bool RecordControls::cancel_check() {
    // True only when a check was running and has been told to cancel; the program end calls this
    // before ending.
    if (!check_run_.running())
        return false;
    check_run_.cancel();
    return true;
}

void RecordControls::uebersichtbutton_Click() {
    // The window is made once, parented to the main window, and kept; later clicks only show and
    // raise it.
    if (!overview_) {
        overview_ = new OverviewWindow(p_.record.overview(), p_.window);
        overview_->export_clicked = [this] { export_from_overview(); };
        overview_->print_clicked = [this] { print_overview(); };
        overview_->cell_chosen = [this](std::vector<std::string> files) {
            // A chosen cell switches to the read-out tab and selects its files there in the
            // archive list.
            p_.tabs.setCurrentIndex(ReadoutTab::tab_index);
            p_.archive.select_and_show_first(files);
            say(QString::fromUtf8("%1 Ausdruck(e) in der Dateiliste gewählt.").arg(files.size()));
        };
    }
    overview_->show_overview();
    overview_->show();
    overview_->raise();
    overview_->activateWindow();
    // Until the journal is read every file would look unknown; the load's
    // end fills the window.
    if (p_.record.loaded())
        add_unknown_files_to_overview();
    else
        say(QString::fromUtf8("Das Journal wird noch gelesen \u2026"));
}

void RecordControls::export_from_overview() {
    const ExportPeriod period = overview_->chosen_period();
    const QString title = QString::fromUtf8("Exportieren: %1").arg(from_utf8(period_words(period)));
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents folder the dialog starts in the home folder.
    if (start.isEmpty())
        start = QDir::homePath();
    const QString folder = p_.dialogs.choose_folder(
        title + QString::fromUtf8(" \u2013 Zielordner wählen (leer oder ein früherer Export)"),
        start);
    // An empty answer means the dialog was cancelled, and nothing is exported.
    if (folder.isEmpty())
        return;
    ExportJob job;
    job.archive = folder_path(p_.start_folder);
    job.target = path_from_q(folder);
    job.period = period;
    job.machines = overview_->chosen_machines();
    job.when = QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm").toStdString();
    job.font = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    say(QString::fromUtf8("Exportiere %1 …").arg(from_utf8(period_words(period))));
    const ExportResult r = overview_->run_export(p_.files, p_.fingerprints, p_.printers, job);
    // A failed export is said in the status line and in an error box; the count of printouts is
    // reported only on success.
    if (!r.ok) {
        const QString why = from_utf8(r.error);
        say(QString::fromUtf8("Export nicht vollständig: %1").arg(why));
        p_.dialogs.error(title, why);
        return;
    }
    say(QString::fromUtf8("Export %1: %2 Ausdrucke nach %3 geschrieben.")
            .arg(from_utf8(period_words(period)))
            .arg(r.printouts)
            .arg(QDir::toNativeSeparators(folder)));
}

void RecordControls::print_overview() {
    // The period is the overview's year as text; a year that parse_period refuses gives a default
    // period.
    const ExportPeriod period =
        parse_period(std::to_string(overview_->overview().year())).value_or(ExportPeriod{});
    const std::vector<PrintJob> jobs = {
        overview_print_job(overview_->overview(), period, overview_->chosen_machines(),
                           utf8_from_path(folder_path(p_.start_folder)),
                           QFontDatabase::systemFont(QFontDatabase::FixedFont).family())};
    QString error;
    // The preview calls this when the user asks for a PDF; an empty file name means the save
    // dialog was cancelled and nothing is written.
    const auto save_pdf = [this, &jobs] {
        const QString file = p_.dialogs.save_file(
            QString::fromUtf8("Übersicht als PDF speichern"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            "VELKO-Uebersicht.pdf");
        QString why;
        if (!file.isEmpty() && !p_.printers.save_pdf(jobs, file, &why))
            p_.dialogs.error(QString::fromUtf8("Übersicht drucken"), why);
    };
    // A failing preview is said in the status line only.
    if (!p_.printers.preview(jobs, save_pdf, &error))
        say(QString::fromUtf8("Übersicht nicht gedruckt: %1").arg(error));
}

void RecordControls::add_unknown_files_to_overview() {
    // The search terms are copied, so the worker reads its own copy while the settings may change.
    const std::vector<std::string> terms = p_.settings.search_terms;
    auto names = std::make_shared<std::vector<std::string>>();
    const std::filesystem::path folder = folder_path(p_.start_folder);
    // Two off-thread steps: listing the folder's printout files, then reading the unknown ones;
    // the `knows` lookups run in the callback between them.
    p_.clock.run_off_thread(
        [names, folder] { *names = printout_file_names(folder); },
        [this, alive = alive_, names, folder, terms] {
            // The window may be gone by now; the callback copied `alive`, which outlives this
            // object.
            if (!*alive)
                return;
            std::vector<std::string> unknown;
            for (std::string& n : *names)
                if (!p_.record.knows(n))
                    unknown.push_back(std::move(n));
            // Nothing unknown means no second pass and no refresh.
            if (unknown.empty())
                return;
            auto found = std::make_shared<std::vector<Readout>>();
            p_.clock.run_off_thread(
                [found, unknown, folder, terms] {
                    // A file that cannot be read is left out without a word.
                    for (const std::string& n : unknown)
                        if (auto bytes = read_whole_file(folder / path_from_utf8(n)))
                            found->push_back(readout_of_file(n, *bytes, terms));
                },
                [this, alive, found] {
                    if (!*alive)
                        return;
                    // Read-outs go into the record's overview even when no window exists; the
                    // window is refreshed only if it was made.
                    for (Readout& r : *found) p_.record.overview().add(std::move(r));
                    if (overview_)
                        overview_->refresh();
                });
        });
}

void RecordControls::archivpruefbutton_Click() {
    // The same button cancels a running check; its label says so while the check runs.
    if (check_run_.running()) {
        check_run_.cancel();
        return;
    }
    p_.archive.archivpruefbutton->setText(QString::fromUtf8("Prüfung abbrechen"));
    say(QString::fromUtf8("Prüfe das Archiv … (Esc bricht ab)"));
    check_run_.start(folder_path(p_.start_folder));
}

}  // namespace velko
