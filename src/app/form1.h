#pragma once
// The main window. It holds the tabs, the panels and the objects that bind
// their controls to the rules, each a class in its subsystem's folder, the
// read-out engine (port reader, receive path, start sequence, plug-in watcher)
// and the printout store, and what lies beside the tabs: the display List1
// and the three buttons. Its own routines are start-up, shutdown and the
// bindings between these objects.
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/archive_saver.h"
#include "app/code_boxes.h"
#include "app/form_state.h"
#include "app/help_panel.h"
#include "app/port_messages.h"
#include "app/port_setup.h"
#include "app/program_end.h"
#include "app/record_controls.h"
#include "app/settings_controls.h"
#include "app/start_up.h"
#include "app/status_line.h"
#include "app/stop_keys.h"
#include "archive/adoption.h"
#include "archive/archive_check_run.h"
#include "archive/archive_panel.h"
#include "archive/archive_record.h"
#include "archive/name_tab.h"
#include "archive/overview_window.h"
#include "archive/printout_rescue.h"
#include "archive/printout_store.h"
#include "archive/shown_printout.h"
#include "device/clear_guard.h"
#include "device/device_controls.h"
#include "device/device_tab.h"
#include "device/tolvaris.h"
#include "platform/caret_rest.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_writer.h"
#include "platform/focus_keeper.h"
#include "platform/printers.h"
#include "platform/system_fingerprints.h"
#include "printing/print_tab.h"
#include "readout/plug_in_watcher.h"
#include "readout/readout_tab.h"
#include "readout/receive_path.h"
#include "readout/start_sequence.h"
#include "serial/comm_port.h"
#include "serial/port_reader.h"
#include "serial/port_reopener.h"
#include "settings/settings.h"

namespace velko {

// What the window needs from the world; the program passes the real things,
// tests pass fakes and a simulated clock.
struct Platform {
    Clock& clock;
    SerialPort& serial;
    PortLocator& ports;
    Printers& printers;
    Dialogs& dialogs;
    FileWriter& files;
    std::function<void()> quit;                    // ends the program at once
    std::function<std::string()> local_time_text;  // "yyyymmdd_hhmmss", local time
    // The archive journal's time, "2026-12-13T14:30:05+01:00"; unset: the PC's clock.
    std::function<std::string()> journal_time_text = {};
    // The room the window's inner area can have on the screen (without the
    // taskbar and the title bar); unset or empty: as much as the design needs.
    std::function<QSize()> work_area = {};
};

class Form1 : public QWidget, private FormState {
    Q_OBJECT
  public:
    explicit Form1(Platform& platform, QWidget* parent = nullptr);
    ~Form1() override;

    // The program's start (the window is shown in it).
    void Form_Load() { start_up_->Form_Load(); }
    void startbutton_Click();
    void endebutton_Click();
    void set_status(const TitleStatus& status);
    // Shows a message in words in the status line (UTF-8 or QString).
    void show_message(const QString& text);

    // What the window is made of, for the program's start and for tests: the
    // objects themselves, which keep their own rules.
    const FormState& state() const { return *this; }
    Settings& settings() { return settings_; }
    CommPort& MSComm1() { return MSComm1_; }
    PortReader& reader() { return reader_; }
    ReceivePath& receive() { return receive_; }
    StartSequence& start() { return start_; }
    PlugInWatcher& watcher() { return watcher_; }
    PrintoutStore& store() { return store_; }
    ArchiveRecord& record() { return record_; }
    Adoption& adoption() { return adoption_; }
    ArchiveCheckRun& check_run() { return record_controls_->check_run(); }
    OverviewWindow* overview() const { return record_controls_->overview(); }
    PortReopener& reopen() { return reopen_; }
    QTabWidget* SSTab1() const { return SSTab1_; }
    QScrollArea* tabs_area() const { return tabs_area_; }
    // Lays the window out for a screen whose work area gives the inner area
    // at most `room`: lower than the design, the tabs scroll and the buttons
    // and the status line stay in view.
    void fit_into(QSize room);
    ReadoutTab* readout() const { return readout_; }
    ArchivePanel* archive() const { return archive_; }
    PrintTab* print() const { return print_; }
    NameTab* names() const { return names_; }
    PrintoutNamer& namer() { return namer_; }
    ShownPrintout& shown_printout() { return shown_printout_; }
    DeviceTab* device() const { return device_; }
    QListWidget* List1() const { return List1_; }
    QPushButton* Druckbutton() const { return Druckbutton_; }
    QPushButton* endebutton() const { return endebutton_; }
    HelpPanel* help() const { return help_; }
    StatusLine* statuszeile() const { return statuszeile_; }
    CodeBoxes* code() const { return code_.get(); }
    PortSetup* port_setup() const { return port_setup_.get(); }
    SettingsControls* ini() const { return ini_.get(); }
    DeviceControls* device_controls() const { return device_controls_.get(); }
    Tolvaris* tolvaris() const { return tolvaris_.get(); }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void create_controls();
    void place_controls();
    void place_rows(int height);
    struct Rows {
        int button_h = 0, status_h = 0, height = 0;
    };
    Rows rows_below_tabs() const;
    void bind_controls();
    void bind_device();
    void bind_engine();
    void bind_store();
    void bind_port();
    void bind_record();
    void start_adoption();
    void connect_events();
    void store_printout(const std::string& text);
    void tell_after_start();
    // Port, speed and device mode stay as they are while a start sequence or
    // an acknowledged transfer uses the port.
    void update_port_choice_lock();
    void update_cancel();
    void stop_engine();
    Platform& platform_;
    Settings settings_;             // the one place of the values the user sets
    PrintoutNamer namer_;           // and of the values of the printout shown
    ShownPrintout shown_printout_;  // the lines the display shows
    CodeEntry code_entry_;          // the read-out code as entered, until it is taken
    Clock& clock_;
    CommPort MSComm1_;

    // ---- the read-out engine and the store
    PortReader reader_;      // Timer1, the receive tick
    ReceivePath receive_;    // Timer2, the silence
    StartSequence start_;    // Timer4, the waits
    PlugInWatcher watcher_;  // Timer3, the line signals
    SystemFingerprints fingerprints_;
    ArchiveRecord record_;   // the archive journal and what it says the folder holds
    PrintoutStore store_;    // the retry of refused printouts
    PrintoutRescue rescue_;  // what the user is told and asked about them
    Adoption adoption_;      // the files that were there before the journal
    CaretRest caret_rest_;
    FocusKeeper focus_keeper_{*this};
    // The port after an unplug, and what the user is told about it.
    PortReopener reopen_;
    PortMessages port_messages_;

    // ---- controls, named as everywhere else
    QTabWidget* SSTab1_ = nullptr;
    QScrollArea* tabs_area_ = nullptr;  // scrolls the tabs on a screen lower than the design
    QSize work_area_;
    ReadoutTab* readout_ = nullptr;    // tab 0
    ArchivePanel* archive_ = nullptr;  // on tab 0, beside the adapter settings
    PrintTab* print_ = nullptr;        // tab 1
    NameTab* names_ = nullptr;         // tab 2
    DeviceTab* device_ = nullptr;      // tab 3
    QListWidget* List1_ = nullptr;     // the display: a printout as the receipt printer prints it
    QPushButton* Druckbutton_ = nullptr;
    QPushButton* endebutton_ = nullptr;
    QPushButton* infobutton_ = nullptr;
    HelpPanel* help_ = nullptr;
    StatusLine* statuszeile_ = nullptr;  // under the buttons

    // ---- the rules that span several tabs
    std::unique_ptr<CodeBoxes> code_;
    std::unique_ptr<PortSetup> port_setup_;
    std::unique_ptr<SettingsControls> ini_;
    std::unique_ptr<RecordControls> record_controls_;  // the overview and the archive check
    std::unique_ptr<ProgramEnd> program_end_;          // what the end waits for or asks about
    std::unique_ptr<StopKeys> stop_keys_;              // what "Abbrechen" and Esc stop
    std::unique_ptr<StartUp> start_up_;
    // The Tolvaris and the device tab bound to it.
    std::unique_ptr<DeviceControls> device_controls_;
    std::unique_ptr<ArchiveSaver> device_saver_;   // where its printouts go
    std::unique_ptr<ArchiveSaver> adapter_saver_;  // and those of the read-out adapter
    std::unique_ptr<ClearGuard> clear_guard_;  // no card cleared while its printouts are not safe
    std::unique_ptr<Tolvaris> tolvaris_;

    bool ending_ = false;
    // The journal's trouble is said after what the step that met it says.
    std::unique_ptr<Timer> journal_notice_;
    QString journal_notice_text_;
};

}  // namespace velko
