#pragma once
// The program's start, step by step in this order: the working folder, the
// stored printouts and the device's error texts, the ports and speeds, the
// settings, the window shown, then the journal and the lines the window does
// not show at first.
#include <functional>
#include <memory>

#include "app/form_state.h"
#include "app/help_panel.h"
#include "app/port_setup.h"
#include "app/record_controls.h"
#include "app/settings_controls.h"
#include "archive/archive_panel.h"
#include "archive/archive_record.h"
#include "archive/printout_store.h"
#include "platform/clock.h"
#include "printing/print_tab.h"
#include "readout/plug_in_watcher.h"
#include "readout/readout_tab.h"
#include "settings/settings.h"

namespace velko {

class StartUp {
  public:
    struct Parts {
        Clock& clock;
        FormState& state;
        Settings& settings;
        HelpPanel& help;
        PrintoutStore& store;
        ArchivePanel& archive;
        PrintTab& print;
        PortSetup& port_setup;
        SettingsControls& ini;
        QTabWidget& tabs;
        ReadoutTab& readout;
        ArchiveRecord& record;
        RecordControls& record_controls;
        PlugInWatcher& watcher;
    };
    struct Hooks {
        std::function<void()> idle_title;   // the first title
        std::function<void()> show_window;  // laid out for the screen and shown
        // The journal found files it does not know.
        std::function<void()> adopt;
    };
    StartUp(Parts parts, Hooks hooks);

    void Form_Load();

  private:
    void load_error_texts();
    // What the window does not show at first, once it is on screen.
    void fill_lists_after_show();

    Parts p_;
    Hooks hooks_;
    std::unique_ptr<Timer> after_show_;
};

}  // namespace velko
