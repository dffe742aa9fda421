/*
 * Connects the device tab's widgets to the Tolvaris. Each button queues its device work on the
 * shared job queue, and `reported` brackets that work with a start job and an end job that
 * announce the operation and its outcome. bind() must run before any handler, because the handlers
 * use the device and guard pointers it sets; it also hooks the end of a stored stream and changes
 * in the queue's busy state. Emptying the device or preparing a card first asks the ClearGuard,
 * and a card with unarchived printouts can be imported first, after which preparation is offered
 * again. The remaining methods are outputs the device side calls to update the tab.
 */
#include "device/device_controls.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPalette>
#include <QSignalBlocker>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "device/device_streams.h"
#include "device/memory_card.h"
#include "device/stream_storing.h"
#include "platform/card_drives.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/folder_files.h"
#include "platform/qt_text.h"
#include "readout/readout_tab.h"

namespace velko {
namespace {

// Bar widths arrive in twips: 1500 twips give 100 pixels.
constexpr int kTwipsPerPixel = 15;

}  // namespace

DeviceControls::DeviceControls(DeviceTab& tab, QTabWidget& tabs, Settings& settings,
                               Dialogs& dialogs, FileWriter& files, const std::string& start_folder,
                               Hooks hooks, QObject* parent)
    : QObject(parent),
      tab_(tab),
      tabs_(tabs),
      settings_(settings),
      dialogs_(dialogs),
      files_(files),
      start_folder_(start_folder),
      hooks_(std::move(hooks)) {}

// The stream_stored hook takes the drive out of prepare_after_import_ with exchange, so one import
// leads to at most one new preparation, and only if that drive is still the chosen one. The
// preparation then runs its checks and questions from the start.
void DeviceControls::bind(Tolvaris& tolvaris, ClearGuard& guard) {
    tolvaris_ = &tolvaris;
    guard_ = &guard;
    tolvaris_->transfers.stream_stored = [this] {
        const QString drive = std::exchange(prepare_after_import_, {});
        if (!drive.isEmpty() && chosen_drive() == drive)
            tolvaris_karte_vorbereiten_Click();
    };
    tolvaris_->jobs.busy_changed = [this](bool) {
        next_log_row_ = 0;  // an operation begins or ends: its lines form one block
        update_buttons();
    };
    connect_events();
}

void DeviceControls::connect_events() {
    connect(tab_.tolvaris_status_button, &QPushButton::clicked, this, [this] {
        if (settings_.tolvaris_modus)
            status_abfragen();
    });
    connect(tab_.verbindung_nochmal, &QPushButton::clicked, this,
            [this] { verbindung_nochmal_Click(); });
    connect(tab_.tolvaris_vdai_button, &QPushButton::clicked, this,
            [this] { tolvaris_vdai_button_Click(); });
    connect(tab_.tolvaris_grundeinstellung, &QPushButton::clicked, this,
            [this] { tolvaris_grundeinstellung_Click(); });
    connect(tab_.tolvaris_lauftext, &QScrollBar::valueChanged, this,
            [this](int v) { tolvaris_lauftext_Change(v); });
    connect(tab_.Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(tab_.SSTab2, &QTabWidget::currentChanged, this, [this] { SSTab2_Change(); });
    connect(tab_.tolvaris_lesen_d, &QPushButton::clicked, this,
            [this] { tolvaris_lesen_d_Click(); });
    connect(tab_.tolvaris_datenrekunstruktion, &QPushButton::clicked, this,
            [this] { tolvaris_datenrekunstruktion_Click(); });
    connect(tab_.tolvaris_loeschen_button, &QPushButton::clicked, this,
            [this] { tolvaris_loeschen_button_Click(); });
    connect(tab_.tolvaris_ausdatei_button, &QPushButton::clicked, this,
            [this] { tolvaris_ausdatei_button_Click(); });
    connect(tab_.tolvaris_karte_vorbereiten, &QPushButton::clicked, this,
            [this] { tolvaris_karte_vorbereiten_Click(); });
    // An index of -1 (an emptied list) marks no drive as chosen but keeps the saved drive name, so
    // that drive is chosen again once it reappears.
    connect(tab_.tolvaris_laufwerkauswahl, &QComboBox::currentIndexChanged, this, [this](int i) {
        settings_.card_drive_chosen = i >= 0;
        if (i >= 0)
            settings_.card_drive = from_q(tab_.tolvaris_laufwerkauswahl->currentText());
    });
    // A card reader plugged in while the tab is open is in the list when it opens.
    tab_.tolvaris_laufwerkauswahl->installEventFilter(this);
}

// Refilling on a press or key lets the list show readers plugged in meanwhile. The event is still
// passed on, so the list opens as usual.
bool DeviceControls::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tab_.tolvaris_laufwerkauswahl &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress))
        fill_drive_list();
    return QObject::eventFilter(watched, e);
}

void DeviceControls::tell(const QString& text) {
    if (hooks_.tell)
        hooks_.tell(text);
}

// The start job clears the previous result and names the operation. The operation's own jobs are
// enqueued between it and the end job, which tells either done_text or the error gathered through
// ended_by. Example: a failing status query tells "Status abfragen: " followed by the error.
void DeviceControls::reported(const QString& what, const QString& done_text,
                              const std::function<void()>& enqueue_operation) {
    tolvaris_->jobs.enqueue([this, what](auto done) {
        operation_result_ = {};
        operation_ = what;
        tell(what + QString::fromUtf8(" … (Esc bricht ab)"));
        done();
    });
    enqueue_operation();
    tolvaris_->jobs.enqueue([this, what, done_text](auto done) {
        operation_.clear();
        if (operation_result_.error.empty())
            tell(done_text);
        else
            tell(what + QString::fromUtf8(": ") + to_q(operation_result_.error));
        done();
    });
}

// An operation's end goes into what `reported` tells, then its job ends.
Finished DeviceControls::ended_by(const DeviceJobs::Done& done) {
    // Each result is merged into operation_result_ with then() before the job ends, so the end job
    // of `reported` sees it.
    return [this, done](const OperationResult& r) {
        operation_result_.then(r);
        done();
    };
}

void DeviceControls::status_abfragen() {
    reported("Status abfragen", QString::fromUtf8("Status des Tolvaris abgefragt."), [this] {
        tolvaris_->jobs.enqueue(
            [this](auto done) { tolvaris_->status.status_abfragen(ended_by(done)); });
    });
}

// A status query starts by itself only in device mode, while not connected, and with the queue
// neither busy nor held, so opening the tab does not add a query on top of running work.
void DeviceControls::device_tab_shown() {
    fill_drive_list();
    if (settings_.tolvaris_modus && !tolvaris_->link.verbunden && !tolvaris_->jobs.busy() &&
        !tolvaris_->jobs.held())
        status_abfragen();
}

// Returns false when no device is bound or nothing runs, leaving the key to others. Clearing the
// queue also drops the end job of `reported`, so the cancel message is told here instead. Outside
// `reported`, operation_ is empty and the device's name is used.
bool DeviceControls::cancel_operation() {
    if (!tolvaris_ || !tolvaris_->jobs.busy())
        return false;
    const QString what = operation_.isEmpty() ? QString("Tolvaris") : operation_;
    operation_.clear();
    device_mode_left();
    tell(what + QString::fromUtf8(": abgebrochen."));
    return true;
}

// Leaves nothing queued or waiting: the held marquee value is dropped along with the jobs, the bar
// is hidden, and the tabs become usable again.
void DeviceControls::device_mode_left() {
    tolvaris_->jobs.clear();
    marquee_waiting_.reset();
    balken_verbergen();
    tabs_enabled(true);
}

// Sets device mode's port up anew, says goodbye with "ß", and connects again.
void DeviceControls::verbindung_nochmal_Click() {
    if (!settings_.tolvaris_modus)
        return;
    reported("Verbindung erneut herstellen",
             QString::fromUtf8("Verbindung zum Tolvaris hergestellt."), [this] {
                 tolvaris_->jobs.enqueue([this](auto done) {
                     if (hooks_.reopen_port)
                         hooks_.reopen_port();
                     // The reset is sent only after the port is reopened. The link is marked
                     // unconnected once the reset is sent, so the check that follows connects
                     // anew, and the end of the status query ends the job.
                     tolvaris_->link.text_senden(std::string(1, kLinkReset), [this, done] {
                         tolvaris_->link.verbunden = false;
                         tolvaris_->link.verbindung_pruefen(
                             [this, done] { tolvaris_->status.status_abfragen(ended_by(done)); });
                     });
                 });
             });
}

void DeviceControls::tolvaris_vdai_button_Click() {
    if (!settings_.tolvaris_modus)
        return;
    reported("Im Tolvaris speichern",
             QString::fromUtf8("Schlüsselcode und Optionen im Tolvaris gespeichert."), [this] {
                 tolvaris_->jobs.enqueue([this](auto done) {
                     // The code is formed when the job runs, not at the click, so it reflects the
                     // settings at that moment.
                     if (hooks_.code_bilden)
                         hooks_.code_bilden();
                     tolvaris_->settings.write_codes(settings_.schluesselcode,
                                                     settings_.codebuchstaben, ended_by(done));
                 });
             });
}

void DeviceControls::tolvaris_grundeinstellung_Click() {
    if (!settings_.tolvaris_modus)
        return;
    reported(
        "Grundeinstellung", QString::fromUtf8("Grundeinstellung im Tolvaris gespeichert."), [this] {
            tolvaris_->jobs.enqueue(
                [this](auto done) { tolvaris_->settings.reset_base_settings(ended_by(done)); });
        });
}

// The bar may move many times while the link is busy; the device gets the
// latest speed once the link is free.
void DeviceControls::tolvaris_lauftext_Change(int value) {
    // Example: the bar moves to 3, 5 and 7 while the link is busy. Moving to 3 queues one job, 5
    // and 7 only replace the waiting value, and the job sends 7.
    if (!tolvaris_ || !tolvaris_->state.lauftext_bereit)
        return;
    const bool queued = marquee_waiting_.has_value();
    marquee_waiting_ = value;
    if (queued)
        return;
    tolvaris_->jobs.enqueue([this](auto done) {
        // An empty slot falls back to the bar's own value.
        const int latest = marquee_waiting_.value_or(tab_.tolvaris_lauftext->value());
        marquee_waiting_.reset();
        // An operation in between may have shown another setting: the bar
        // shows what goes to the device.
        if (tab_.tolvaris_lauftext->value() != latest) {
            // lauftext_bereit is off while the bar is set here, so the bar's own change signal
            // does not queue another job.
            tolvaris_->state.lauftext_bereit = false;
            tab_.tolvaris_lauftext->setValue(latest);
            tolvaris_->state.lauftext_bereit = true;
        }
        tolvaris_->settings.marquee(latest, done);
    });
}

void DeviceControls::Command1_Click() {
    // The text is taken at the click; the answer replaces Text12's text when it arrives.
    const std::string text = from_q(tab_.Text11->text());
    tolvaris_->jobs.enqueue([this, text](auto done) {
        tolvaris_->settings.test_command(
            text, [this](const std::string& answer) { tab_.Text12->setText(to_q(answer)); }, done);
    });
}

// The test panel is for the service: a "§" in the machine designation
// reveals it, once the user changes the sub-tab.
void DeviceControls::SSTab2_Change() {
    if (settings_.automatenbezeichnung.find('\xA7') == std::string::npos)
        return;
    // These widgets are only shown here; nothing in this method hides them again.
    for (QWidget* w : {static_cast<QWidget*>(tab_.Label32), static_cast<QWidget*>(tab_.Text11),
                       static_cast<QWidget*>(tab_.Command1), static_cast<QWidget*>(tab_.Text12)})
        w->show();
}

// One operation at a time: while one runs, or a stream comes in, the other
// buttons that talk to the device wait; a running transfer offers its cancel.
void DeviceControls::update_buttons() {
    const bool free = !tolvaris_->jobs.busy() && !tolvaris_->jobs.held();
    for (QWidget* w : {static_cast<QWidget*>(tab_.tolvaris_status_button),
                       static_cast<QWidget*>(tab_.verbindung_nochmal),
                       static_cast<QWidget*>(tab_.tolvaris_vdai_button),
                       static_cast<QWidget*>(tab_.tolvaris_grundeinstellung),
                       static_cast<QWidget*>(tab_.Command1),
                       static_cast<QWidget*>(tab_.tolvaris_loeschen_button),
                       static_cast<QWidget*>(tab_.tolvaris_ausdatei_button)})
        w->setEnabled(free);
    const DeviceTransfers& t = tolvaris_->transfers;
    // While a download runs and no job is busy, its button stays enabled as the cancel. A running
    // reconstruction keeps its button enabled even while the queue is busy.
    tab_.tolvaris_lesen_d->setEnabled(free || (t.download_running() && !tolvaris_->jobs.busy()));
    tab_.tolvaris_datenrekunstruktion->setEnabled(free || t.reconstruction_running());
    // A card is not made empty while its printouts are still being stored.
    tab_.tolvaris_karte_vorbereiten->setEnabled(!t.storing());
    // This overrides the loop's setting for the clear button, so the button needs both a free
    // queue and nothing being stored.
    tab_.tolvaris_loeschen_button->setEnabled(free && !t.storing());
    if (hooks_.busy_changed)
        hooks_.busy_changed();
}

void DeviceControls::tolvaris_lesen_d_Click() {
    if (settings_.tolvaris_modus)
        tolvaris_->transfers.download_click();
}

void DeviceControls::tolvaris_datenrekunstruktion_Click() {
    if (settings_.tolvaris_modus)
        tolvaris_->transfers.reconstruction_click();
}

// Without a guard nothing is refused. A refusal is both told and shown in a dialog, and the caller
// stops.
bool DeviceControls::refused(const QString& title, const std::string& what) {
    const std::string why = guard_ ? guard_->refusal(what) : std::string();
    if (why.empty())
        return false;
    tell(to_q(why));
    dialogs_.info(title, to_q(why));
    return true;
}

void DeviceControls::tolvaris_loeschen_button_Click() {
    if (!settings_.tolvaris_modus)
        return;
    const QString title = QString::fromUtf8("Tolvaris Löschen");
    if (refused(title, "Tolvaris L\xF6schen"))
        return;
    // The verdict is taken before the question and copied into the journal callback, so the
    // journal records what was known before the store was emptied.
    const ClearGuard::DeviceVerdict verdict =
        guard_->device_verdict(tolvaris_->link.connections, tolvaris_->state.ausdruckanzahl);
    const std::string warning = device_clear_warning(verdict);
    const QString question = (warning.empty() ? QString() : to_q(warning) + "\n\n") +
                             QString::fromUtf8(
                                 "Alle auf dieser Karte im Tolvaris gespeicherten Ausdrucke werden "
                                 "unwiderruflich gelöscht! Fortsetzen?");
    if (!dialogs_.confirm_loss(title, question))
        return;
    reported(title, QString::fromUtf8("Die Ausdrucke im Tolvaris sind gelöscht."), [this, verdict] {
        // The first callback writes the journal entry; the second merges the result for the end
        // job of `reported`.
        tolvaris_->transfers.delete_printouts(
            [this, verdict] {
                if (hooks_.cleared)
                    hooks_.cleared(JournalEvent::device_cleared, "Tolvaris", verdict.reported,
                                   verdict.text_shas, cp1252_to_utf8(device_clear_note(verdict)));
            },
            [this](const OperationResult& r) { operation_result_.then(r); });
    });
}

// Order of choice: the folder chosen in this session; the saved folder, if it exists and is not
// the start folder; the chosen card drive's folder, if it exists; then the saved folder, else the
// start folder. Example: the setting still names the start folder and drive E: is present, so E:'s
// folder is opened.
std::string DeviceControls::card_folder() const {
    if (!card_folder_.empty())
        return card_folder_;
    // The settings keep the folder as Windows-1252 text; a folder that text
    // cannot name, or one that is gone, is no folder to open.
    const std::string saved = cp1252_to_utf8(settings_.kartenordner);
    std::error_code ec;
    const bool saved_there =
        !saved.empty() && std::filesystem::is_directory(folder_path(saved), ec);
    // The setting begins as the start folder, which holds VELKO's own empty
    // card: until the user chose a folder, the card drive chosen on the tab
    // is where the card is.
    const bool chosen = saved_there && !std::filesystem::equivalent(folder_path(saved),
                                                                    folder_path(start_folder_), ec);
    if (chosen)
        return saved;
    const QString drive = to_q(settings_.card_drive);
    if (!drive.isEmpty() && std::filesystem::is_directory(card_drive_folder(drive), ec))
        return utf8_from_path(card_drive_folder(drive));
    return saved_there ? saved : start_folder_;
}

// VELKO's own empty card in the start folder, chosen by mistake: no
// printouts, and the bytes of the template.
bool DeviceControls::is_card_template(const std::string& bytes, const CardFile& card) const {
    // A card that holds printouts is never the template. Otherwise it must match the shipped file
    // byte for byte, and an unreadable shipped file means no match.
    if (!card.no_printouts && !card.data.empty())
        return false;
    const auto shipped = read_whole_file(file_in_folder(start_folder_, std::string(kCardFileName)));
    return shipped && *shipped == bytes;
}

void DeviceControls::tolvaris_ausdatei_button_Click() {
    const QString chosen = dialogs_.open_file(
        "Ausdrucke vom Kartenleser auslesen", from_native_path(card_folder()),
        to_q(std::string(kCardFileName)), {"All Files (*.*)", "Tolvaris-Dateien (*.TLV *.tlv)"},
        "Tolvaris-Dateien (*.TLV *.tlv)");
    // A cancelled dialog changes nothing, not even the remembered folder.
    if (chosen.isEmpty())
        return;
    card_folder_ = to_native_path(QFileInfo(chosen).absolutePath());
    // velko.ini holds Windows-1252 text: a folder it cannot name is kept
    // for this session only, and the user is told, rather than saved as
    // another folder's name.
    if (cp1252_can_write(card_folder_))
        settings_.kartenordner = utf8_to_cp1252(card_folder_);
    else
        dialogs_.info("VELKO",
                      QString::fromUtf8("Der Ordner \"%1\" enthält Zeichen, die velko.ini nicht "
                                        "speichern kann. VELKO merkt ihn sich bis zum Beenden; "
                                        "nach dem nächsten Start öffnet sich der Dialog wieder im "
                                        "zuletzt gespeicherten Ordner.")
                          .arg(from_native_path(card_folder_)));
    std::string error;
    const auto bytes = read_whole_file(path_from_q(chosen), error);
    // A read failure is told and shown, and nothing is imported.
    if (!bytes) {
        const QString why = QString::fromUtf8("Die Datei %1 kann nicht gelesen werden: %2")
                                .arg(QDir::toNativeSeparators(chosen), from_system_message(error));
        tell(why);
        dialogs_.error("Ausdrucke vom Kartenleser auslesen", why);
        return;
    }
    CardFile card = read_card_file(*bytes);
    if (is_card_template(*bytes, card)) {
        const QString what = QString::fromUtf8(
                                 "Das ist die leere Kartenvorlage von VELKO, keine Karte aus dem "
                                 "Tolvaris (%1). Bitte wählen Sie die Datei TOLVARI1.TLV auf der "
                                 "Speicherkarte im Kartenleser.")
                                 .arg(QDir::toNativeSeparators(chosen));
        tell(what);
        dialogs_.info("Ausdrucke vom Kartenleser auslesen", what);
        return;
    }
    // Only a card other than the template reaches the import, together with its path in UTF-8.
    tolvaris_->transfers.import_card(std::move(card), utf8_from_path(path_from_q(chosen)));
}

// The drive the list shows chosen; none when it offers the saved one not.
QString DeviceControls::chosen_drive() const {
    return settings_.card_drive_chosen ? to_q(settings_.card_drive) : QString();
}

// Signals are blocked while the list is rebuilt, so the index handler does not run, and the chosen
// flag is set here instead. A saved drive that is not in the list leaves index -1 and no choice,
// while its name stays in the settings.
void DeviceControls::fill_drive_list() {
    QComboBox* list = tab_.tolvaris_laufwerkauswahl;
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(card_drives());
    const int i = list->findText(to_q(settings_.card_drive));
    list->setCurrentIndex(i);
    settings_.card_drive_chosen = i >= 0;
}

void DeviceControls::tolvaris_karte_vorbereiten_Click() {
    const QString drive = chosen_drive();
    const QString title = QString::fromUtf8("Speicherkarte vorbereiten für Tolvaris");
    // checking_card_ ignores further clicks while a check runs.
    if (checking_card_ || refused(title, "Eine neue Speicherkarte einrichten"))
        return;
    if (drive.isEmpty()) {
        const QString choose = QString::fromUtf8(
            "Bitte wählen Sie zuerst das Laufwerk, in dem die Speicherkarte steckt.");
        dialogs_.info(title, choose);
        tell(choose);
        return;
    }
    // The card's printouts are looked at before anything is asked.
    checking_card_ = true;
    tell(QString::fromUtf8("Prüfe, ob die Ausdrucke der Karte in %1 im Archiv sind …").arg(drive));
    // Nothing is asked until the check completes; the completion clears the flag and continues
    // with the result.
    guard_->check_card(card_drive_folder(drive) / std::string(kCardFileName),
                       [this, drive](CardCheck card) {
                           checking_card_ = false;
                           prepare_checked_card(drive, card);
                       });
}

void DeviceControls::import_before_preparing(const QString& drive) {
    const std::filesystem::path file = card_drive_folder(drive) / std::string(kCardFileName);
    std::string error;
    const auto bytes = read_whole_file(file, error);
    if (!bytes) {
        const QString why =
            QString::fromUtf8("Die Datei %1 kann nicht gelesen werden: %2")
                .arg(QString::fromStdString(utf8_from_path(file)), from_system_message(error));
        tell(why);
        dialogs_.error(QString::fromUtf8("Speicherkarte vorbereiten für Tolvaris"), why);
        return;
    }
    // The drive is set before the import, so the stream_stored hook finds it when the storing
    // ends.
    prepare_after_import_ = drive;
    tolvaris_->transfers.import_card(read_card_file(*bytes), utf8_from_path(file));
    // Nothing was handed on (a card without printouts): no storing to wait for.
    if (!tolvaris_->transfers.storing())
        prepare_after_import_.clear();
}

void DeviceControls::prepare_checked_card(const QString& drive, const CardCheck& card) {
    const QString title = QString::fromUtf8("Speicherkarte vorbereiten für Tolvaris");
    // The refusal is asked again, because printouts may have come in or begun storing while the
    // card was checked.
    if (refused(title, "Eine neue Speicherkarte einrichten"))
        return;
    QString warning;
    // An unreadable store file gets only a warning, with no offer to import. A card without a
    // store file has nothing missing and gets the plain confirmation.
    if (!card.readable) {
        warning = QString::fromUtf8(
                      "Die Datei %1 auf der Karte in %2 kann nicht gelesen werden: "
                      "ob ihre Ausdrucke im Archiv sind, ist nicht bekannt.\n\n")
                      .arg(to_q(std::string(kCardFileName)), drive);
    } else if (card.missing > 0) {
        const QString count = to_q(german_count(card.text_shas.size()));
        const QString missing = to_q(german_count(card.missing));
        const int choice = dialogs_.choose(
            title,
            QString::fromUtf8("Auf der Karte in %1 sind %2 Ausdrucke; %3 davon sind nicht im "
                              "Archiv.\n\nSollen sie zuerst eingelesen werden? Danach fragt "
                              "VELKO wieder, ob die Karte eingerichtet werden soll.")
                .arg(drive, count, missing),
            {QString::fromUtf8("Zuerst einlesen"), QString::fromUtf8("Trotzdem löschen")});
        // Choice 0 imports first and stops here; 1 goes on with a warning; any other value, such
        // as a closed dialog, stops.
        if (choice == 0) {
            import_before_preparing(drive);
            return;
        }
        if (choice != 1)
            return;
        warning = QString::fromUtf8(
                      "%1 der %2 Ausdrucke auf dieser Karte sind nicht im Archiv "
                      "und gehen verloren.\n\n")
                      .arg(missing, count);
    }
    // The confirmation puts any warning ahead of the question about the drive's printouts;
    // declining stops before the card is touched.
    if (!dialogs_.confirm_loss(
            title, warning + QString::fromUtf8("Alle auf dieser Karte im Laufwerk ") + drive +
                       QString::fromUtf8(" gespeicherten Ausdrucke werden "
                                         "unwiderruflich gelöscht! Fortsetzen?")))
        return;
    // A failed preparation maps its outcome to a reason, then tells and shows it; no journal entry
    // is written.
    if (const CardPreparation r =
            prepare_card(files_, folder_path(start_folder_), card_drive_folder(drive));
        r.outcome != CardPreparation::prepared) {
        const QString why =
            r.outcome == CardPreparation::no_template
                ? QString::fromUtf8(
                      "Die leere Kartenvorlage %1 im Arbeitsordner kann nicht "
                      "gelesen werden (%2)")
                      .arg(to_q(std::string(kCardFileName)), from_system_message(r.error))
            : r.outcome == CardPreparation::no_drive
                ? QString::fromUtf8("Kein Laufwerk gewählt")
                : QString::fromUtf8("%1 auf der Karte kann nicht geschrieben werden (%2)")
                      .arg(to_q(std::string(kCardFileName)), from_system_message(r.error));
        tell(QString::fromUtf8("Die Speicherkarte in %1 konnte nicht vorbereitet werden: %2")
                 .arg(drive, why));
        dialogs_.error(title,
                       QString::fromUtf8("Die Speicherkarte konnte nicht vorbereitet werden. "
                                         "Mögliche Fehler: Die Karte befindet sich nicht im "
                                         "angegebenen Laufwerk oder die Karte ist nicht "
                                         "formattiert.\n\nGrund: %1")
                           .arg(why));
        return;
    }
    // The journal gets the number of printouts found on the card, their fingerprints, and the note
    // of what was known.
    if (hooks_.cleared)
        hooks_.cleared(JournalEvent::card_prepared, drive.toStdString(),
                       static_cast<long long>(card.text_shas.size()), card.text_shas,
                       cp1252_to_utf8(card_clear_note(card)));
    tell(QString::fromUtf8("Die Speicherkarte in %1 ist für den Tolvaris vorbereitet.").arg(drive));
}

void DeviceControls::status_line(const std::string& text) {
    // Each status line refreshes the card button, since storing may have begun or ended since the
    // last one.
    if (tolvaris_)
        tab_.tolvaris_karte_vorbereiten->setEnabled(!tolvaris_->transfers.storing());
    if (hooks_.tell)
        hooks_.tell(to_q(text));
}

void DeviceControls::status_melden(const std::string& line) {
    // The row is clamped because the list may have been cleared or shortened since the last line.
    // Each line goes below the previous one of its block, and a new block starts at the top.
    next_log_row_ = std::clamp(next_log_row_, 0, tab_.List3->count());
    tab_.List3->insertItem(next_log_row_++, to_q(line));
}

void DeviceControls::error_label(const std::string& text, Rgb colour) {
    tab_.tolvaris_fehlerstatus->setText(to_q(text));
    QPalette p = tab_.tolvaris_fehlerstatus->palette();
    p.setColor(QPalette::WindowText, QColor(colour.r, colour.g, colour.b));
    tab_.tolvaris_fehlerstatus->setPalette(p);
}

void DeviceControls::balken_zeigen() {
    tab_.Frame4->show();
    balken_breite(0);
}

void DeviceControls::balken_breite(int twips) {
    QPushButton* bar = tab_.balkenbutton;
    // A negative width gives 0.
    bar->setGeometry(bar->x(), bar->y(), std::max(0, twips / kTwipsPerPixel), bar->height());
}

void DeviceControls::balken_verbergen() {
    tab_.Frame4->hide();
}

void DeviceControls::printout_labels(const std::string& printouts, const std::string& memory) {
    tab_.tolvarisstatus[0]->setText(to_q(printouts));
    tab_.tolvarisstatus[1]->setText(to_q(memory));
}

void DeviceControls::marquee_from_device(int value) {
    tab_.tolvaris_lauftext->setValue(value);
}

void DeviceControls::option_letters_from_device(const std::string& codebuchstaben) {
    // The settings and the hook are updated each time; the user is told only when the letters
    // change.
    const bool changed = settings_.codebuchstaben != codebuchstaben;
    settings_.codebuchstaben = codebuchstaben;
    if (hooks_.code_einstellen)
        hooks_.code_einstellen();
    // START reads with them from now on: no surprise for the user.
    if (changed)
        tell(QString::fromUtf8("Optionen aus dem Tolvaris übernommen: %1 (die Häkchen der "
                               "VDAI-Einstellungen zeigen sie; START liest nun mit ihnen aus)")
                 .arg(to_q(codebuchstaben).trimmed()));
}

void DeviceControls::show_device_tab() {
    tabs_.setCurrentIndex(DeviceTab::tab_index);
}

void DeviceControls::tabs_enabled(bool enabled) {
    tabs_.setEnabled(enabled);
}

void DeviceControls::show_readout_tab() {
    tabs_.setCurrentIndex(ReadoutTab::tab_index);
}

void DeviceControls::download_running(bool running) {
    // The button doubles as the cancel while a download runs, and the other buttons are refreshed
    // to match.
    tab_.tolvaris_lesen_d->setText(running ? "Ausdrucke auslesen abbrechen"
                                           : "Ausdrucke vom Tolvaris auslesen");
    update_buttons();
}

void DeviceControls::reconstruction_running(bool running) {
    tab_.tolvaris_datenrekunstruktion->setText(running ? "Datenrekonstruktion abbrechen"
                                                       : "Datenrekonstruktion");
    update_buttons();
}

void DeviceControls::time_left(const std::string& text) {
    tab_.restzeit->setText(from_utf8(text));
}

void DeviceControls::message(const std::string& title, const std::string& text) {
    dialogs_.info(to_q(title), to_q(text));
}

void DeviceControls::m2_message() {
    dialogs_.info("VELKO", QString::fromUtf8("Beim Auslesen wurde vom Tolvaris ein Fehler erkannt. "
                                             "Bitte prüfen Sie die gespeicherten Daten. Bei "
                                             "Unstimmigkeiten starten Sie bitte den "
                                             "Auslesevorgang erneut"));
}

}  // namespace velko
