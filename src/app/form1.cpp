// The main window: it makes the tabs and panels, binds them to each other and
// to the read-out engine, and runs start-up and shutdown.
#include "app/form1.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFontDatabase>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyle>
#include <algorithm>

#include "app/status_texts.h"
#include "app/window_layout.h"
#include "platform/cp1252.h"
#include "platform/process_identity.h"
#include "platform/qt_controls.h"
#include "platform/qt_text.h"
#include "serial/port_settings.h"

namespace velko {
namespace {

// Local time with its offset: a journal read in another season or time zone
// still tells when.
std::string journal_time_now() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toStdString();
}

}  // namespace

Form1::Form1(Platform& p, QWidget* parent)
    : QWidget(parent),
      platform_(p),
      namer_(settings_, start_folder),
      clock_(p.clock),
      MSComm1_(p.serial, p.ports),
      reader_(clock_, MSComm1_),
      receive_(clock_, MSComm1_, reader_, settings_),
      start_(clock_, MSComm1_, receive_, settings_),
      watcher_(clock_, MSComm1_, settings_),
      record_({clock_,
               p.files,
               fingerprints_,
               {host_name(), process_id()},
               process_running,
               std::string("VELKO ") + kVersion},
              p.journal_time_text ? p.journal_time_text : journal_time_now),
      store_(clock_, p.files, {}),
      rescue_(clock_, p.dialogs, store_, start_folder),
      adoption_(clock_, fingerprints_, record_),
      caret_rest_(clock_),
      reopen_(clock_, MSComm1_),
      port_messages_({clock_, MSComm1_, reopen_, p.dialogs},
                     [this](const QString& text) { show_message(text); }) {
    create_controls();
    bind_controls();
    bind_engine();
    bind_store();
    bind_record();
    bind_port();
    program_end_ = std::make_unique<ProgramEnd>(
        ProgramEnd::Parts{platform_.dialogs, *tolvaris_, receive_, store_, rescue_, record_,
                          adoption_, *record_controls_, *ini_});
    program_end_->tell = [this](const QString& text) { show_message(text); };
    stop_keys_ = std::make_unique<StopKeys>(
        StopKeys::Parts{start_, tolvaris_->transfers, *record_controls_, *device_controls_});
    start_up_ = std::make_unique<StartUp>(
        StartUp::Parts{clock_, *this, settings_, *help_, store_, *archive_, *print_, *port_setup_,
                       *ini_, *SSTab1_, *readout_, record_, *record_controls_, watcher_},
        StartUp::Hooks{[this] { set_status({TitleStatus::State::idle}); },
                       [this] {
                           if (platform_.work_area)
                               fit_into(platform_.work_area());
                           show();
                       },
                       [this] {
                           if (!ending_)
                               start_adoption();
                       }});
    connect_events();
}

void Form1::create_controls() {
    setObjectName("Form1");

    SSTab1_ = make<QTabWidget>(this, "SSTab1");
    tabs_area_ = make<QScrollArea>(this, "tabs_area");
    tabs_area_->setFrameShape(QFrame::NoFrame);
    tabs_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabs_area_->setWidget(SSTab1_);
    tabs_area_->setFocusPolicy(Qt::NoFocus);  // the Tab key goes to the tabs' controls
    // The display comes first, for the tabs that show into it; it joins the
    // window after them, which keeps its place in the Tab order.
    List1_ = make<QListWidget>(nullptr, "List1");
    readout_ = new ReadoutTab;
    SSTab1_->insertTab(ReadoutTab::tab_index, readout_, "Auslesen");
    archive_ = new ArchivePanel(
        start_folder, shown_printout_, List1_, platform_.dialogs, platform_.files,
        [this](const std::string& text) { names_->identify_machine(text); },
        [this](const std::string& time_text, bool incomplete) {
            std::string name = namer_.free_name(namer_.shown(), time_text, incomplete);
            names_->show_preview(name);
            return name;
        },
        readout_);
    readout_->place_archive(archive_);
    print_ = new PrintTab(settings_, platform_.printers, platform_.dialogs, shown_printout_.lines,
                          List1_, *readout_->Text3, start_folder);
    SSTab1_->insertTab(PrintTab::tab_index, print_, "Drucker");
    names_ = new NameTab(settings_, namer_, platform_.local_time_text,
                         [this] { archive_->File1_Click(); });
    SSTab1_->insertTab(NameTab::tab_index, names_, "Dateiname");
    device_ = new DeviceTab;
    SSTab1_->insertTab(DeviceTab::tab_index, device_, "Tolvaris");
    SSTab1_->setTabEnabled(DeviceTab::tab_index,
                           false);  // device mode is off until "Tolvaris" is ticked

    List1_->setParent(this);
    List1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Until a font is chosen, a fixed-pitch one shows the receipt's columns.
    List1_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    List1_->installEventFilter(this);

    Druckbutton_ = button(this, "Druckbutton", "Drucken");
    infobutton_ = button(this, "infobutton", "Info");
    endebutton_ = button(this, "endebutton", "Beenden");
    statuszeile_ = new StatusLine(this);

    help_ = new HelpPanel(*SSTab1_, start_folder, this);
    place_controls();
    resize(minimumSize());
}

// The window design in pixels (15 twips each). The tabs take at least the
// room their controls need and the display the width of 24 characters of its
// font; the window's minimum size holds all of it, so nothing is ever cut off.
// On a screen lower than that the tabs scroll instead.
namespace {
constexpr int kMargin = 8;
constexpr int kLeastTabsHeight = 240;
}  // namespace

// The rows under the tabs: the buttons, then the status line.
Form1::Rows Form1::rows_below_tabs() const {
    Rows r;
    r.button_h = std::max(36, Druckbutton_->sizeHint().height());
    r.status_h = std::max(22, statuszeile_->two_lines_height());
    r.height = 12 + r.button_h + 6 + r.status_h + kMargin;
    return r;
}

void Form1::place_controls() {
    const QSize tabs = QSize(660, 652).expandedTo(SSTab1_->minimumSizeHint());
    SSTab1_->resize(tabs);
    const int below = rows_below_tabs().height;
    const int design_h = kMargin + tabs.height() + below;
    const bool scrolls = work_area_.height() > 0 && work_area_.height() < design_h;
    const int least_h =
        scrolls ? std::max(work_area_.height(), kMargin + kLeastTabsHeight + below) : design_h;
    const int bar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    tabs_area_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    tabs_area_->resize(tabs.width() + bar, tabs_area_->height());
    const int right = kMargin + tabs.width() + bar;
    const int display_w = std::max(356, receipt_width(*List1_));
    const QSize least(right + kMargin + display_w + kMargin, least_h);
    List1_->setGeometry(right + kMargin, 0, display_w, std::max(height(), least.height()));
    setMinimumSize(least);
    place_rows(std::max(height(), least.height()));
}

// The tabs as tall as the window allows up to their design height; the
// buttons and the status line right under them.
void Form1::place_rows(int height) {
    const auto [button_h, status_h, below] = rows_below_tabs();
    const int area_h = std::clamp(height - kMargin - below,
                                  std::min(kLeastTabsHeight, SSTab1_->height()), SSTab1_->height());
    tabs_area_->setGeometry(kMargin, kMargin, tabs_area_->width(), area_h);
    const int buttons_y = kMargin + area_h + 12;
    const int right = kMargin + SSTab1_->width();
    const int button_w = 150;
    Druckbutton_->setGeometry(kMargin, buttons_y, button_w, button_h);
    infobutton_->setGeometry((kMargin + right - button_w) / 2, buttons_y, button_w, button_h);
    endebutton_->setGeometry(right - button_w, buttons_y, button_w, button_h);
    statuszeile_->setGeometry(kMargin, buttons_y + button_h + 6, SSTab1_->width(), status_h);
}

void Form1::fit_into(QSize room) {
    work_area_ = room;
    place_controls();
    if (room.height() > 0 && height() > room.height())
        resize(width(), std::max(minimumHeight(), room.height()));
}

// The rules that span several tabs. A value set from the program raises the
// same event as a user's action; loading the settings relies on that.
void Form1::bind_controls() {
    code_ = std::make_unique<CodeBoxes>(*readout_, *device_, *names_, settings_, code_entry_,
                                        store_.store_scrambled);
    bind_device();
    port_setup_ = std::make_unique<PortSetup>(
        *readout_, MSComm1_, settings_, *code_,
        [this](bool on) { SSTab1_->setTabEnabled(DeviceTab::tab_index, on); });
    port_setup_->say_goodbye = [this] { tolvaris_->link.say_goodbye(); };
    // A port opened anew is watched for a plug-in; bytes left from device mode
    // must not be glued to the next printout from the adapter.
    port_setup_->port_opened = [this] {
        port_messages_.opened();
        reopen_.stop();
        watcher_.watch();
    };
    port_setup_->device_mode_left = [this] {
        device_controls_->device_mode_left();
        receive_.clear_leftovers();
    };
    ini_ = std::make_unique<SettingsControls>(settings_, start_folder, platform_.files, *readout_,
                                              *print_, *names_, *device_, *code_);
    ini_->tell = [this](const QString& text) { show_message(text); };
    names_->tell = [this](const QString& text) { show_message(text); };
}

// The device tab shows what the Tolvaris reports; its buttons start
// operations, one at a time, on the link.
void Form1::bind_device() {
    DeviceControls::Hooks hooks;
    hooks.code_bilden = [this] {
        code_->code_bilden(settings_.schluesselcode, settings_.codebuchstaben);
    };
    hooks.code_einstellen = [this] { code_->code_einstellen(); };
    hooks.reopen_port = [this] { port_setup_->tolvaris_modus_setzen(); };
    hooks.tell = [this](const QString& text) { show_message(text); };
    hooks.busy_changed = [this] { update_cancel(); };
    hooks.cleared = [this](JournalEvent which, const std::string& where, long long count,
                           const std::vector<std::string>& shas, const std::string& note) {
        record_.cleared(which, where, count, shas, note);
    };
    device_controls_ =
        std::make_unique<DeviceControls>(*device_, *SSTab1_, settings_, platform_.dialogs,
                                         platform_.files, start_folder, std::move(hooks));
    device_saver_ =
        std::make_unique<ArchiveSaver>(namer_, *names_, store_, *archive_, fingerprints_);
    tolvaris_ = std::make_unique<Tolvaris>(clock_, MSComm1_, reader_, receive_, *device_controls_,
                                           *device_saver_, platform_.local_time_text, fehlertexte);
    clear_guard_ = std::make_unique<ClearGuard>(ClearGuard::Parts{
        clock_, fingerprints_, [this](const std::string& sha) { return record_.holder(sha); },
        [this] { return store_.unsaved().size(); },
        [this] { return tolvaris_->transfers.storing(); }});
    tolvaris_->transfers.download_complete = [this] {
        clear_guard_->download_complete(tolvaris_->link.connections,
                                        tolvaris_->state.ausdruckanzahl,
                                        device_saver_->download_text_shas());
    };
    device_controls_->bind(*tolvaris_, *clear_guard_);
    // The first visit of the device tab asks the device about itself.
    connect(SSTab1_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == DeviceTab::tab_index)
            device_controls_->device_tab_shown();
    });
}

// One reader hands every chunk to the receive path; the start sequence waits
// on its ticks; the plug-in watcher starts what the button starts.
void Form1::bind_engine() {
    reader_.set_consumer(&receive_);
    receive_.sequence_running = [this] { return start_.sende_aktiv; };
    receive_.events.status = [this](const TitleStatus& s) { set_status(s); };
    receive_.events.printout = [this](const std::string& text) { store_printout(text); };
    receive_.events.after_tick = [this] { start_.on_receive_tick(); };
    receive_.events.acknowledging = [this](bool) { update_port_choice_lock(); };
    start_.events.status = [this](const TitleStatus& s) { set_status(s); };
    // START in device mode: the Tolvaris reads the machine.
    start_.events.direct_readout = [this] {
        tolvaris_->transfers.direct_readout(
            [this] {
                code_->code_bilden(settings_.schluesselcode, settings_.codebuchstaben);
                return std::pair(settings_.schluesselcode, settings_.codebuchstaben);
            },
            [this] { start_.direct_readout_done(); });
    };
    start_.events.finished = [this] {
        readout_->startbutton->setEnabled(true);
        update_cancel();
        update_port_choice_lock();
        tell_after_start();
    };
    start_.events.no_answer = [this] {
        show_message(
            status_texts::no_answer(settings_.baudrate, StartSequence::kNoAnswerMs / 1000));
    };
    start_.events.cancelled = [this] { show_message(status_texts::start_cancelled()); };
    start_.events.refused = [this](std::size_t n) { show_message(status_texts::refused(n)); };
    receive_.events.short_transfer = [this](const std::string& text) {
        start_.on_short_transfer(text);
    };
    start_.events.send_failed = [this](const std::string& error) {
        show_message(status_texts::start_send_failed(settings_.comport, error));
    };
    receive_.events.send_failed = [this](const std::string& error) {
        show_message(status_texts::acknowledgement_failed(settings_.comport, error));
    };
    watcher_.port_lost = [this] { port_messages_.port_gone(settings_.comport); };
    // A plug-in during a running start does not start a second one.
    watcher_.plugged_in = [this] {
        if (!start_.running())
            startbutton_Click();
    };
}

// A stored printout is selected and shown, as is one rescued later; a batch
// (a download) refreshes the list once.
void Form1::bind_store() {
    adapter_saver_ =
        std::make_unique<ArchiveSaver>(namer_, *names_, store_, *archive_, fingerprints_);
    store_.set_record(&record_);
    archive_->record = &record_;
    store_.events.stored = [this](const std::string& name) {
        show_message(status_texts::stored(name, store_.last_copy_of()));
        archive_->File1_refresh();
        archive_->select_file_entry(name);
    };
    store_.events.rescued = [this](const std::string& name) {
        show_message(status_texts::stored_later(name));
        archive_->File1_refresh();
        archive_->select_file_entry(name);
    };
    store_.events.batch_stored = [this](std::vector<std::string> stored) {
        show_message(status_texts::stored_batch(stored, store_.batch_copies()));
        archive_->File1_refresh_off_thread(clock_);
        archive_->select_file_entries(std::move(stored));
    };
    store_.events.kept = [this](const PrintoutStore::Kept& k, const std::string& error) {
        show_message(status_texts::kept(k.name, error));
        rescue_.on_kept(k, error);
    };
    store_.events.unsaved_changed = [this](std::size_t n) {
        archive_->Label3->setText(PrintoutRescue::unsaved_note(n));
    };
    auto tell = [this](const QString& text) { show_message(text); };
    rescue_.tell = tell;
    archive_->tell = tell;
    print_->tell = tell;
    print_->chosen_printouts = [this](std::vector<std::vector<std::string>>& printouts,
                                      QString& reason) {
        return archive_->selected_printouts(printouts, reason);
    };
}

// The journal says when it cannot be written, and when it can again; the
// files that were there before it are adopted with their progress shown.
void Form1::bind_record() {
    JournalWriter& w = record_.writer();
    journal_notice_ = clock_.make_timer(0, [this] {
        journal_notice_->stop();
        show_message(journal_notice_text_);
    });
    w.events.failed = [this](const std::string& error) {
        journal_notice_text_ = status_texts::journal_failed(error);
        journal_notice_->start();
        // The end waits for the journal: the user is asked now.
        program_end_->journal_failed();
    };
    w.events.recovered = [this] { show_message(status_texts::journal_recovered()); };
    adoption_.events.progress = [this](const Adoption::Progress& p) {
        if (p.total > 0 && p.done < p.total)
            show_message(status_texts::adopting(p.done, p.total));
    };
    adoption_.events.finished = [this](const Adoption::Progress& p) {
        if (p.total > 0)
            show_message(status_texts::adopted(p.done - p.unreadable, p.unreadable));
    };
    record_.recorded = [this](const JournalEntry& e) {
        // A printout kept after a failed sync follows its file.
        if (e.event == JournalEvent::renamed)
            store_.file_renamed(utf8_to_cp1252(e.file), utf8_to_cp1252(e.new_name));
        else if (e.event == JournalEvent::removed)
            store_.file_removed(utf8_to_cp1252(e.file));
        record_controls_->recorded();
    };
    record_controls_ = std::make_unique<RecordControls>(RecordControls::Parts{
        clock_, platform_.dialogs, platform_.files, platform_.printers, fingerprints_, record_,
        *archive_, *SSTab1_, settings_, start_folder, this});
    record_controls_->tell = [this](const QString& text) { show_message(text); };
}

void Form1::start_adoption() {
    adoption_.start(settings_.search_terms);
}

// An unplugged port is opened again when its device file is back.
void Form1::bind_port() {
    port_setup_->port_refused = [this](OpenResult why) { port_messages_.refused(why); };
    reopen_.events.refused = [this](OpenResult why) { port_messages_.refused(why); };
    reopen_.events.reopened = [this] {
        // The device may have been switched off and on meanwhile: the next
        // command tests the connection first.
        tolvaris_->link.verbunden = false;
        port_messages_.reopened();
        watcher_.watch();
    };
    MSComm1_.set_on_lost([this] {
        receive_.line_lost();
        reopen_.port_lost();
        port_messages_.line_lost();
    });
}

void Form1::store_printout(const std::string& text) {
    adapter_saver_->origin(source_adapter(settings_.comport), {});
    if (receive_.cut_off())
        adapter_saver_->next_incomplete();
    adapter_saver_->save_printout(text, platform_.local_time_text());
}

void Form1::startbutton_Click() {
    code_->code_bilden(settings_.schluesselcode, settings_.codebuchstaben);
    readout_->startbutton->setEnabled(false);
    start_.start(watcher_.aufsteck_gestartet);
    update_cancel();
    update_port_choice_lock();
}

// The cancel of the read-out tab, and the words under the status line that
// say what it and Esc stop.
void Form1::update_cancel() {
    if (!stop_keys_)
        return;
    readout_->start_abbrechen->setEnabled(stop_keys_->readout_tab_stops());
    statuszeile_->set_stop_hint(stop_keys_->hint());
}

void Form1::update_port_choice_lock() {
    port_setup_->lock_choice(start_.running() || receive_.acknowledging());
}

void Form1::stop_engine() {
    start_.stop();
    watcher_.stop();
    reopen_.stop();
    port_messages_.stop();
    reader_.stop();
    receive_.stop();
    tolvaris_->transfers.stop();
    tolvaris_->jobs.clear();
}

void Form1::connect_events() {
    connect(endebutton_, &QPushButton::clicked, this, [this] { endebutton_Click(); });
    connect(infobutton_, &QPushButton::clicked, this, [this] { help_->infobutton_Click(); });
    connect(readout_->startbutton, &QPushButton::clicked, this, [this] { startbutton_Click(); });
    connect(readout_->start_abbrechen, &QPushButton::clicked, this,
            [this] { stop_keys_->abbrechen_Click(); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] { stop_keys_->escape(); });
    connect(Druckbutton_, &QPushButton::clicked, this, [this] { print_->Druckbutton_Click(); });
}

Form1::~Form1() {
    // The record outlives the controls that show it.
    record_.recorded = nullptr;
    // Nothing may tick into controls that are going away.
    stop_engine();
    MSComm1_.set_on_lost(nullptr);
    MSComm1_.close();
}

void Form1::set_status(const TitleStatus& status) {
    setWindowTitle(to_q(window_title(*this, status.text())));
    // A device's stream of known size says how far it is.
    if (status.state == TitleStatus::State::receiving && tolvaris_)
        if (const std::string share = tolvaris_->transfers.receiving_text(status.received);
            !share.empty()) {
            show_message(to_q(share));
            return;
        }
    const QString words = status_texts::for_title_status(status);
    if (!words.isEmpty())
        show_message(words);
}

// What START leaves behind: the title says "Warten" again, the status line
// what the program now waits for. Data that is coming already speaks for itself.
void Form1::tell_after_start() {
    if (const auto what = status_texts::after_start_state(
            MSComm1_.is_open(), receive_.Timer2->is_active(), settings_.tolvaris_modus,
            protocol_mode(settings_.baudrate)))
        show_message(status_texts::after_start(*what));
}

void Form1::show_message(const QString& text) {
    statuszeile_->show_text(text);
}

void Form1::endebutton_Click() {
    if (ending_ || !program_end_->ready([this] { endebutton_Click(); }))
        return;
    ending_ = true;
    program_end_->save_settings();
    stop_engine();
    if (MSComm1_.is_open()) {
        tolvaris_->link.say_goodbye();
        MSComm1_.close();
    }
    platform_.quit();
}

void Form1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QSize inner = size();
    const QSize outer = frameGeometry().size();
    if (inner.width() == 0 || inner.height() == 0 || outer.width() == 0 || outer.height() == 0)
        return;
    help_->follow_window(inner, outer);
    List1_->setGeometry(List1_->x(), List1_->y(), List1_->width(), inner.height());
    place_rows(inner.height());
}

// A new display font may need a wider display for its 24 characters.
bool Form1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == List1_ && e->type() == QEvent::FontChange)
        place_controls();
    return QWidget::eventFilter(watched, e);
}

void Form1::closeEvent(QCloseEvent* e) {
    // Any other way out saves no settings and sends nothing; the port goes with
    // the window. A running transfer and printouts that could not be written
    // are not given up unasked.
    if (!ending_ &&
        (!program_end_->ready([this] { close(); }) || !program_end_->settings_before_close())) {
        e->ignore();
        return;
    }
    if (!ending_) {
        ending_ = true;
        stop_engine();
        MSComm1_.close();
        platform_.quit();
    }
    e->accept();
}

}  // namespace velko
