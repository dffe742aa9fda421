#include "app/start_up.h"

#include <QDir>

#include "app/fehtolv.h"
#include "app/version.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/folder_files.h"
#include "platform/qt_text.h"

namespace velko {

StartUp::StartUp(Parts parts, Hooks hooks)
    : p_(parts),
      hooks_(std::move(hooks)),
      after_show_(p_.clock.make_timer(0, [this] { fill_lists_after_show(); })) {}

void StartUp::load_error_texts() {
    FormState& s = p_.state;
    s.fehlertexte = blank_error_texts();
    if (auto file = read_whole_file(file_in_folder(s.start_folder, "fehtolv")))
        apply_error_text_file(s.fehlertexte, *file);
}

void StartUp::Form_Load() {
    FormState& s = p_.state;
    p_.help.setTitle(QString::fromUtf8("VELKO Hilfe \u2013 Freeware, Stand %1").arg(kVersion));
    s.start_folder = to_native_path(QDir::currentPath());
    p_.store.set_folder(folder_path(s.start_folder));
    p_.archive.File1_refresh();
    // A text of the settings file; a folder it cannot name stays empty, which
    // the card reader's dialog takes as the start folder, rather than a
    // look-alike with "?" in it.
    p_.settings.kartenordner =
        cp1252_can_write(s.start_folder) ? utf8_to_cp1252(s.start_folder) : std::string();
    load_error_texts();
    s.zwischentext =
        std::string("Damit der Ausdruck so angezeigt wird, wie ihn auch ein Automaten-Drucker ") +
        "ausdrucken w\xFCrde, sollten Sie eine Nicht-proportional-Schrift einstellen, " +
        " z.B. 'TERMINAL', 'xxCONSOLE', oder 'xxLINEDRAW'. Zwingend notwendig ist dies," +
        " wenn Sie mehrspaltig ausdrucken m\xF6"
        "chten. ";
    p_.print.Label15->setText(to_q(s.zwischentext));

    // From here a failing step is skipped without a message; the routines
    // below absorb their own failures.
    p_.port_setup.port_probe();
    p_.port_setup.fill_speed_list();
    hooks_.idle_title();
    p_.ini.ini_lesen();
    p_.print.apply_display_font();
    p_.tabs.setCurrentIndex(ReadoutTab::tab_index);
    p_.ini.mark_saved();
    hooks_.show_window();
    after_show_->start();
    p_.readout.Text1->selectAll();
    p_.readout.Text1->setFocus();
    // The journal is read now that the search terms are there, which name
    // the machines of files adopted into it.
    p_.record.set_folder(folder_path(s.start_folder));
    p_.record.load([this](bool adopt) {
        if (adopt)
            hooks_.adopt();
        // Opened while the journal was still read: shown now in full.
        p_.record_controls.journal_loaded();
    });
    // The timers run only while they have something to count: the receive tick
    // from the first byte to the end of a transfer, the wait counter during a
    // wait, the pacing while the device link sends. The plug-in watcher looks
    // at the lines while the port is open.
    p_.watcher.watch();
}

// The printer and font lists sit on the print tab, out of sight at start;
// asking the print system for its printers costs about 10 ms, which the
// window no longer waits for. The choice made here sets the printer name as
// before, long before anything is printed or saved.
void StartUp::fill_lists_after_show() {
    after_show_->stop();
    p_.print.fill_printer_list();
    p_.print.fill_font_list();
    p_.port_setup.fill_port_tips();
    // The printer the saved one stood for is no change of the user's.
    p_.ini.mark_saved();
}

}  // namespace velko
