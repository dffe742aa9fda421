// The main window: it makes the tabs and panels, binds them to each other and
// to the read-out engine, and runs start-up and shutdown.
#include "app/form1.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QResizeEvent>
#include <QShortcut>
#include <algorithm>

#include "app/fehtolv.h"
#include "app/status_texts.h"
#include "app/window_layout.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/folder_files.h"
#include "platform/qt_controls.h"
#include "platform/qt_text.h"
#include "serial/port_settings.h"

namespace velko {

Form1::Form1(Platform& p, QWidget* parent)
    : QWidget(parent),
      platform(p),
      clock(p.clock),
      MSComm1(p.serial, p.ports),
      reader(clock, MSComm1),
      receive(clock, MSComm1, reader, settings),
      start(clock, MSComm1, receive, settings),
      watcher(clock, MSComm1, settings),
      store(clock, p.files, {}),
      rescue(clock, p.dialogs, store, start_folder),
      after_show(clock.make_timer(0, [this] { fill_lists_after_show(); })),
      caret_rest(clock),
      reopen(clock, MSComm1),
      port_box(clock.make_timer(0, [this] {
          port_box->stop();
          platform.dialogs.error("VELKO", port_box_text_);
      })) {
    create_controls();
    bind_controls();
    bind_engine();
    bind_store();
    bind_port();
    connect_events();
}

void Form1::create_controls() {
    setObjectName("Form1");

    SSTab1 = make<QTabWidget>(this, "SSTab1");
    // The display comes first, for the tabs that show into it; it joins the
    // window after them, which keeps its place in the Tab order.
    List1 = make<QListWidget>(nullptr, "List1");
    readout = new ReadoutTab;
    SSTab1->insertTab(ReadoutTab::tab_index, readout, "Auslesen");
    archive = new ArchivePanel(
        start_folder, List1, platform.dialogs, platform.files,
        [this](const std::string& text) { names->identify_machine(text); },
        [this](const std::string& time_text, bool incomplete) {
            return names->filenameoption_changed(time_text, incomplete);
        },
        readout);
    readout->place_archive(archive);
    print = new PrintTab(settings, platform.printers, platform.dialogs, List1, *readout->Text3,
                         start_folder);
    SSTab1->insertTab(PrintTab::tab_index, print, "Drucker");
    names = new NameTab(
        start_folder, [this] { return from_q(readout->Text1->text()); }, platform.local_time_text,
        [this] { archive->File1_Click(); });
    SSTab1->insertTab(NameTab::tab_index, names, "Dateiname");
    device = new DeviceTab;
    SSTab1->insertTab(DeviceTab::tab_index, device, "Tolvaris");
    SSTab1->setTabEnabled(DeviceTab::tab_index,
                          false);  // device mode is off until "Tolvaris" is ticked

    List1->setParent(this);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Until a font is chosen, a fixed-pitch one shows the receipt's columns.
    List1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    List1->installEventFilter(this);

    Druckbutton = button(this, "Druckbutton", "Drucken");
    infobutton = button(this, "infobutton", "Info");
    endebutton = button(this, "endebutton", "Beenden");
    statuszeile = new StatusLine(this);

    help = new HelpPanel(*SSTab1, start_folder, this);
    place_controls();
    resize(minimumSize());
}

// The window design in pixels (15 twips each). The tabs take at least the
// room their controls need and the display the width of 24 characters of its
// font; the window's minimum size holds all of it, so nothing is ever cut off.
void Form1::place_controls() {
    constexpr int kMargin = 8;
    const QSize tabs = QSize(660, 652).expandedTo(SSTab1->minimumSizeHint());
    SSTab1->setGeometry(kMargin, kMargin, tabs.width(), tabs.height());
    const int buttons_y = SSTab1->geometry().bottom() + 1 + 12;
    const int button_h = std::max(36, Druckbutton->sizeHint().height());
    const int right = SSTab1->geometry().right() + 1;
    const int button_w = 150;
    Druckbutton->setGeometry(kMargin, buttons_y, button_w, button_h);
    infobutton->setGeometry((kMargin + right - button_w) / 2, buttons_y, button_w, button_h);
    endebutton->setGeometry(right - button_w, buttons_y, button_w, button_h);
    const int status_y = buttons_y + button_h + 6;
    const int status_h = std::max(22, statuszeile->sizeHint().height());
    statuszeile->setGeometry(kMargin, status_y, tabs.width(), status_h);

    const int display_w = std::max(356, receipt_width(*List1));
    const QSize least(right + kMargin + display_w + kMargin, status_y + status_h + kMargin);
    List1->setGeometry(right + kMargin, 0, display_w, std::max(height(), least.height()));
    setMinimumSize(least);
}

// The rules that span several tabs. A value set from the program raises the
// same event as a user's action; loading the settings relies on that.
void Form1::bind_controls() {
    code = std::make_unique<CodeBoxes>(*readout, *device, *names, settings, store.store_scrambled);
    bind_device();
    port_setup = std::make_unique<PortSetup>(*readout, MSComm1, settings, *code, [this](bool on) {
        SSTab1->setTabEnabled(DeviceTab::tab_index, on);
    });
    port_setup->say_goodbye = [this] { tolvaris->link.say_goodbye(); };
    // A port opened anew is watched for a plug-in; bytes left from device mode
    // must not be glued to the next printout from the adapter.
    port_setup->port_opened = [this] {
        if (MSComm1.is_open())
            refused_port_ = 0;
        reopen.stop();
        watcher.watch();
    };
    port_setup->device_mode_left = [this] {
        device_controls->device_mode_left();
        receive.clear_leftovers();
    };
    ini = std::make_unique<SettingsControls>(settings, start_folder, platform.files, *readout,
                                             *print, *names, *device, *code);
    ini->tell = [this](const QString& text) { show_message(text); };
    names->tell = [this](const QString& text) { show_message(text); };
}

// The device tab shows what the Tolvaris reports; its buttons start
// operations, one at a time, on the link.
void Form1::bind_device() {
    DeviceControls::Hooks hooks;
    hooks.code_bilden = [this] {
        code->code_bilden(settings.schluesselcode, settings.codebuchstaben);
    };
    hooks.code_einstellen = [this] { code->code_einstellen(); };
    hooks.designation = [this] { return readout->Text1->text(); };
    hooks.reopen_port = [this] { port_setup->tolvaris_modus_setzen(); };
    hooks.tell = [this](const QString& text) { show_message(text); };
    device_controls =
        std::make_unique<DeviceControls>(*device, *SSTab1, settings, platform.dialogs,
                                         platform.files, start_folder, std::move(hooks));
    device_saver = std::make_unique<ArchiveSaver>(*names, store, *archive);
    tolvaris = std::make_unique<Tolvaris>(clock, MSComm1, reader, receive, *device_controls,
                                          *device_saver, platform.local_time_text, fehlertexte);
    device_controls->bind(*tolvaris);
    // The first visit of the device tab asks the device about itself.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == DeviceTab::tab_index)
            device_controls->device_tab_shown();
    });
}

// One reader hands every chunk to the receive path; the start sequence waits
// on its ticks; the plug-in watcher starts what the button starts.
void Form1::bind_engine() {
    reader.set_consumer(&receive);
    receive.sequence_running = [this] { return start.sende_aktiv; };
    receive.events.status = [this](const TitleStatus& s) { set_status(s); };
    receive.events.printout = [this](const std::string& text) { store_printout(text); };
    receive.events.after_tick = [this] { start.on_receive_tick(); };
    receive.events.acknowledging = [this](bool) { update_port_choice_lock(); };
    start.events.status = [this](const TitleStatus& s) { set_status(s); };
    // START in device mode: the Tolvaris reads the machine.
    start.events.direct_readout = [this] {
        tolvaris->transfers.direct_readout(
            [this] {
                code->code_bilden(settings.schluesselcode, settings.codebuchstaben);
                return std::pair(settings.schluesselcode, settings.codebuchstaben);
            },
            [this] { start.direct_readout_done(); });
    };
    start.events.finished = [this] {
        readout->startbutton->setEnabled(true);
        readout->start_abbrechen->setEnabled(false);
        update_port_choice_lock();
        tell_after_start();
    };
    start.events.no_answer = [this] {
        show_message(status_texts::no_answer(settings.baudrate, StartSequence::kNoAnswerMs / 1000));
    };
    start.events.cancelled = [this] { show_message(status_texts::start_cancelled()); };
    // Where the port comes back by itself, the reopen's message says so.
    // A port that refused to open has its reason in the status line already.
    watcher.port_lost = [this] {
        if (reopen.waiting() || refused_port_ == MSComm1.port_number())
            return;
        show_message(to_q(disconnected_text(settings.comport)));
    };
    // A plug-in during a running start does not start a second one.
    watcher.plugged_in = [this] {
        if (!start.running())
            startbutton_Click();
    };
}

// A stored printout is selected and shown, as is one rescued later; a batch
// (a download) refreshes the list once.
void Form1::bind_store() {
    store.events.stored = [this](const std::string& name) {
        show_message(status_texts::stored(name));
        archive->File1_refresh();
        archive->select_file_entry(name);
    };
    store.events.rescued = [this](const std::string& name) {
        show_message(status_texts::stored_later(name));
        archive->File1_refresh();
        archive->select_file_entry(name);
    };
    store.events.batch_stored = [this](std::vector<std::string> stored) {
        show_message(status_texts::stored_batch(stored));
        archive->File1_refresh_off_thread(clock);
        archive->select_file_entries(std::move(stored));
    };
    store.events.kept = [this](const PrintoutStore::Kept& k, const std::string& error) {
        show_message(status_texts::kept(k.name, error));
        rescue.on_kept(k, error);
    };
    store.events.unsaved_changed = [this](std::size_t n) {
        archive->Label3->setText(PrintoutRescue::unsaved_note(n));
    };
    auto tell = [this](const QString& text) { show_message(text); };
    rescue.tell = tell;
    archive->tell = tell;
    print->tell = tell;
}

// A refused port is explained once; an unplugged one is opened again when its
// device file is back.
void Form1::bind_port() {
    port_setup->port_refused = [this](OpenResult why) { tell_port_refused(why); };
    reopen.events.refused = [this](OpenResult why) { tell_port_refused(why); };
    reopen.events.reopened = [this] {
        // The device may have been switched off and on meanwhile: the next
        // command tests the connection first.
        tolvaris->link.verbunden = false;
        show_message(to_q(reopened_text(MSComm1.port_number(), reopen.device())));
        watcher.watch();
    };
    MSComm1.set_on_lost([this] {
        receive.line_lost();
        reopen.port_lost();
        if (reopen.waiting())
            show_message(to_q(lost_text(MSComm1.port_number(), reopen.device())));
    });
}

// The status line always says why the port is shut; the message box comes
// once per device file.
void Form1::tell_port_refused(OpenResult why) {
    if (why != OpenResult::in_use && why != OpenResult::denied)
        return;
    const std::string port_file = MSComm1.device();
    const int com = MSComm1.port_number();
    refused_port_ = com;
    show_message(to_q(refusal_text(com, port_file, why,
                                   why == OpenResult::denied ? device_group(port_file) : "")));
    const std::string text = port_notices.refusal(com, port_file, why);
    if (text.empty())
        return;
    port_box_text_ = to_q(text);
    port_box->start();
}

void Form1::store_printout(const std::string& text) {
    names->identify_machine(text);
    store.store(names->filenameoption_changed(platform.local_time_text(), receive.cut_off()), text);
}

void Form1::startbutton_Click() {
    code->code_bilden(settings.schluesselcode, settings.codebuchstaben);
    readout->startbutton->setEnabled(false);
    readout->start_abbrechen->setEnabled(true);
    start.start(watcher.aufsteck_gestartet);
    update_port_choice_lock();
}

void Form1::update_port_choice_lock() {
    const bool busy = start.running() || receive.acknowledging();
    readout->comcombo->setEnabled(!busy);
    readout->baudcombo->setEnabled(!busy && !settings.tolvaris_modus);
    readout->Check8->setEnabled(!busy);
}

void Form1::stop_engine() {
    start.stop();
    watcher.stop();
    reopen.stop();
    port_box->stop();
    reader.stop();
    receive.stop();
    tolvaris->transfers.stop();
    tolvaris->jobs.clear();
}

void Form1::connect_events() {
    connect(endebutton, &QPushButton::clicked, this, [this] { endebutton_Click(); });
    connect(infobutton, &QPushButton::clicked, this, [this] { help->infobutton_Click(); });
    connect(readout->startbutton, &QPushButton::clicked, this, [this] { startbutton_Click(); });
    connect(readout->start_abbrechen, &QPushButton::clicked, this, [this] { start.cancel(); });
    // Esc stops what the user waits for: a start sequence, or a device operation.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] {
        if (start.running())
            start.cancel();
        else
            device_controls->cancel_operation();
    });
    connect(Druckbutton, &QPushButton::clicked, this, [this] { print->Druckbutton_Click(); });
}

Form1::~Form1() {
    // Nothing may tick into controls that are going away.
    stop_engine();
    MSComm1.set_on_lost(nullptr);
    MSComm1.close();
}

std::string Form1::file_in_start_folder(const std::string& name) const {
    return file_in_folder(start_folder, name);
}

void Form1::set_status(const TitleStatus& status) {
    setWindowTitle(to_q(window_title(*this, status.text())));
    const QString words = status_texts::for_title_status(status);
    if (!words.isEmpty())
        show_message(words);
}

// What START leaves behind: the title says "Warten" again, the status line
// what the program now waits for. Data that is coming already speaks for itself.
void Form1::tell_after_start() {
    using status_texts::AfterStart;
    if (!MSComm1.is_open())
        show_message(status_texts::after_start(AfterStart::port_closed));
    else if (receive.Timer2->is_active())
        return;
    else if (settings.tolvaris_modus)
        show_message(status_texts::after_start(AfterStart::device_reads));
    else if (protocol_mode(settings.baudrate) == ProtocolMode::listen)
        show_message(status_texts::after_start(AfterStart::listening));
    else
        show_message(status_texts::after_start(AfterStart::codes_sent));
}

void Form1::show_message(const QString& text) {
    statuszeile->show_text(text);
}

void Form1::load_error_texts() {
    fehlertexte = blank_error_texts();
    if (auto file = read_whole_file(file_in_start_folder("fehtolv")))
        apply_error_text_file(fehlertexte, *file);
}

void Form1::Form_Load() {
    help->setTitle(QString::fromUtf8("VELKO Hilfe \u2013 Freeware, Stand %1").arg(kVersion));
    start_folder = to_native_path(QDir::currentPath());
    store.set_folder(start_folder);
    archive->File1_refresh();
    // A text of the settings file; a folder it cannot name stays empty, which
    // the card reader's dialog takes as the start folder, rather than a
    // look-alike with "?" in it.
    settings.kartenordner =
        cp1252_can_write(start_folder) ? utf8_to_cp1252(start_folder) : std::string();
    load_error_texts();
    zwischentext =
        std::string("Damit der Ausdruck so angezeigt wird, wie ihn auch ein Automaten-Drucker ") +
        "ausdrucken w\xFCrde, sollten Sie eine Nicht-proportional-Schrift einstellen, " +
        " z.B. 'TERMINAL', 'xxCONSOLE', oder 'xxLINEDRAW'. Zwingend notwendig ist dies," +
        " wenn Sie mehrspaltig ausdrucken m\xF6"
        "chten. ";
    print->Label15->setText(to_q(zwischentext));

    // From here a failing step is skipped without a message; the routines
    // below absorb their own failures.
    port_setup->port_probe();
    port_setup->fill_speed_list();
    set_status({TitleStatus::State::idle});
    ini->ini_lesen();
    print->apply_display_font();
    SSTab1->setCurrentIndex(ReadoutTab::tab_index);
    show();
    after_show->start();
    readout->Text1->selectAll();
    readout->Text1->setFocus();
    // The timers run only while they have something to count: the receive tick
    // from the first byte to the end of a transfer, the wait counter during a
    // wait, the pacing while the device link sends. The plug-in watcher looks
    // at the lines while the port is open.
    watcher.watch();
}

// The printer and font lists sit on the print tab, out of sight at start;
// asking the print system for its printers costs about 10 ms, which the
// window no longer waits for. The choice made here sets the printer name as
// before, long before anything is printed or saved.
void Form1::fill_lists_after_show() {
    after_show->stop();
    print->fill_printer_list();
    print->fill_font_list();
    port_setup->fill_port_tips();
}

bool Form1::end_transfer_before_end(std::function<void()> again) {
    DeviceTransfers& t = tolvaris->transfers;
    if (t.storing()) {
        const auto& p = t.storing_progress();
        if (!t.ending_after_storing() &&
            platform.dialogs.ok_cancel("VELKO", to_q(storing_end_question(p.stored, p.total))))
            t.end_after_storing(std::move(again));
        return false;
    }
    const bool device_stream =
        t.download_running() || t.reconstruction_running() || tolvaris->jobs.held();
    if (!receive.transfer_open() && !device_stream)
        return true;
    if (!platform.dialogs.ok_cancel(
            "VELKO", QString::fromUtf8("Eine Übertragung läuft noch. Wenn Sie jetzt beenden, "
                                       "speichert VELKO, was bisher angekommen ist, als "
                                       "unvollständigen Ausdruck.\n\nTrotzdem beenden?")))
        return false;
    receive.end_transfer_now();
    // A device's stream that arrived so far is now being stored: as said,
    // it is stored before the end.
    if (t.storing()) {
        t.end_after_storing(std::move(again), false);
        return false;
    }
    return true;
}

void Form1::endebutton_Click() {
    if (ending_)
        return;
    if (!end_transfer_before_end([this] { endebutton_Click(); }))
        return;
    if (!store.resolve_before_end(rescue))
        return;
    ending_ = true;
    std::string error;
    if (!ini->ini_schreiben(&error)) {
        platform.dialogs.error(
            "VELKO",
            QString::fromUtf8("Die Einstellungen konnten nicht gespeichert werden:\n%1\n\n"
                              "Das Programm wird trotzdem beendet; beim nächsten Start gelten "
                              "die zuletzt gespeicherten Einstellungen.")
                .arg(from_utf8(error)));
    }
    stop_engine();
    if (MSComm1.is_open()) {
        tolvaris->link.say_goodbye();
        MSComm1.close();
    }
    platform.quit();
}

void Form1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QSize inner = size();
    const QSize outer = frameGeometry().size();
    if (inner.width() == 0 || inner.height() == 0 || outer.width() == 0 || outer.height() == 0)
        return;
    help->follow_window(inner, outer);
    List1->setGeometry(List1->x(), List1->y(), List1->width(), inner.height());
}

// A new display font may need a wider display for its 24 characters.
bool Form1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == List1 && e->type() == QEvent::FontChange)
        place_controls();
    return QWidget::eventFilter(watched, e);
}

void Form1::closeEvent(QCloseEvent* e) {
    // Any other way out saves no settings and sends nothing; the port goes with
    // the window. A running transfer and printouts that could not be written
    // are not given up unasked.
    if (!ending_ &&
        (!end_transfer_before_end([this] { close(); }) || !store.resolve_before_end(rescue))) {
        e->ignore();
        return;
    }
    if (!ending_) {
        ending_ = true;
        stop_engine();
        MSComm1.close();
        platform.quit();
    }
    e->accept();
}

}  // namespace velko
