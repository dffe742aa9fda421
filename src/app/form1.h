#pragma once
// The main window. It holds the tabs, the panels and the objects that bind
// their controls to the rules, each a class in its subsystem's folder, and
// what lies beside the tabs: the display List1 and the three buttons. It keeps
// start-up and shutdown, and the read-out engine, whose routines live in
// readout/form1_start.cpp, readout/form1_receive.cpp, archive/form1_saving.cpp
// and device/form1_link.cpp.
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/form_state.h"
#include "app/help_panel.h"
#include "archive/archive_panel.h"
#include "archive/name_tab.h"
#include "device/device_tab.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/printers.h"
#include "printing/print_tab.h"
#include "readout/code_boxes.h"
#include "readout/readout_tab.h"
#include "serial/comm_port.h"
#include "serial/port_setup.h"
#include "settings/settings.h"
#include "settings/settings_controls.h"

namespace velko {

// What the window needs from the world; the program passes the real things,
// tests pass fakes and a simulated clock.
struct Platform {
    Clock& clock;
    SerialPort& serial;
    PortLocator& ports;
    Printers& printers;
    Dialogs& dialogs;
    std::function<void()> quit;                    // ends the program at once
    std::function<std::string()> local_time_text;  // "yyyymmdd_hhmmss", local time
};

class Form1 : public QWidget, public FormState {
    Q_OBJECT
  public:
    explicit Form1(Platform& platform, QWidget* parent = nullptr);
    ~Form1() override;

    // ---- start-up and shutdown (app/form1.cpp)
    void Form_Load();
    void endebutton_Click();
    void load_error_texts();
    void set_status(const std::string& status);
    std::string file_in_start_folder(const std::string& cp1252_name) const;

    // ---- start sequence (readout/form1_start.cpp)
    void startbutton_Click();
    void connect_start_events();
    void wait_for(double threshold, const std::function<bool()>& early_end = {});
    bool adapter_needs_reset() const;
    void start_9600();
    void start_4800();
    void start_direct_readout();
    void Timer3_Timer();
    void Timer4_Timer();

    // ---- receive path (readout/form1_receive.cpp)
    void Timer1_Timer();
    void Timer2_Timer();
    void data_tick(const std::string& chunk);
    void no_data_tick();
    void append_received(const std::string& chunk);
    void show_receive_count();
    void acknowledged_transfer();
    void store_printout();
    // Writes a new printout file; one that cannot be written is kept and saved later.
    bool save_printout_file(const std::string& name, const std::string& bytes);
    void retry_unsaved_printouts();

    // ---- stored printouts (archive/form1_saving.cpp)
    // The name itself when no file has it, else the next free counter name.
    std::string unique_name_like(const std::string& cp1252_name) const;
    // Before the end: offers to save what could not be written; false to stay.
    bool resolve_unsaved_printouts();

    // ---- device link (device/form1_link.cpp)
    void Timer6_Timer();

    Platform& platform;
    Settings settings;  // the one place of the values velko.ini keeps
    Clock& clock;
    CommPort MSComm1;

    std::unique_ptr<Timer> Timer1, Timer2, Timer3, Timer4, Timer5, Timer6;

    // ---- controls, named as everywhere else
    QTabWidget* SSTab1 = nullptr;
    ReadoutTab* readout = nullptr;    // tab 0
    ArchivePanel* archive = nullptr;  // on tab 0, beside the adapter settings
    PrintTab* print = nullptr;        // tab 1
    NameTab* names = nullptr;         // tab 2
    DeviceTab* device = nullptr;      // tab 3
    QListWidget* List1 = nullptr;     // the display: a printout as the receipt printer prints it
    QPushButton* Druckbutton = nullptr;
    QPushButton* endebutton = nullptr;
    QPushButton* infobutton = nullptr;
    HelpPanel* help = nullptr;

    // ---- the rules that span several tabs
    std::unique_ptr<CodeBoxes> code;
    std::unique_ptr<PortSetup> port_setup;
    std::unique_ptr<SettingsControls> ini;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void create_controls();
    void bind_controls();
    void connect_events();
    void create_timers();

    bool ending_ = false;
    bool start_running_ = false;
    std::vector<std::pair<std::string, std::string>> unsaved_;  // name, file bytes
    std::unique_ptr<Timer> rescue_timer_;
    // What the receive path has already looked at in `empfang`.
    std::size_t scanned_size_ = 0;
    bool syn_seen_ = false;
    bool marker_seen_ = false;
};

}  // namespace velko
