#pragma once
// What the archive record shows the user: the overview window (its export,
// its print, the files the journal does not know) and the archive check,
// bound to the buttons of the read-out tab.
#include <QObject>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "archive/archive_check_run.h"
#include "archive/archive_panel.h"
#include "archive/archive_record.h"
#include "archive/overview_window.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_writer.h"
#include "platform/printers.h"
#include "platform/sha256.h"
#include "settings/settings.h"

namespace velko {

class RecordControls : public QObject {
    Q_OBJECT
  public:
    struct Parts {
        Clock& clock;
        Dialogs& dialogs;
        FileWriter& files;
        Printers& printers;
        const Fingerprints& fingerprints;
        ArchiveRecord& record;
        ArchivePanel& archive;
        QTabWidget& tabs;
        const Settings& settings;         // the search terms name unknown files' machines
        const std::string& start_folder;  // the archive
        QWidget* window;                  // the overview's parent
    };
    explicit RecordControls(Parts parts);
    ~RecordControls() override;

    void uebersichtbutton_Click();
    void archivpruefbutton_Click();
    // The journal is read: an overview opened meanwhile is shown in full.
    void journal_loaded();
    // A journal entry was recorded: an open overview follows, at most ten
    // times a second.
    void recorded();
    bool cancel_check();  // false: no check ran

    OverviewWindow* overview() const { return overview_; }
    ArchiveCheckRun& check_run() { return check_run_; }

    // A message in words for the user (the status line).
    std::function<void(const QString&)> tell;

  private:
    void export_from_overview();
    void print_overview();
    void add_unknown_files_to_overview();
    void say(const QString& text) const;

    Parts p_;
    ArchiveCheckRun check_run_;
    OverviewWindow* overview_ = nullptr;  // a window of its own, made when first asked for
    std::unique_ptr<Timer> refresh_;
    // Work off the window's thread that ends after this finds nothing to fill.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velko
