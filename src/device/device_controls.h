#pragma once
// The device tab bound to the Tolvaris: its buttons start operations, and
// what the operations report is shown in its log, labels and bar.
#include <QObject>
#include <QTabWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/journal_format.h"
#include "device/clear_guard.h"
#include "device/device_streams.h"
#include "device/device_tab.h"
#include "device/device_view.h"
#include "device/tolvaris.h"
#include "platform/dialogs.h"
#include "platform/file_writer.h"
#include "settings/settings.h"

namespace velko {

class DeviceControls : public QObject, public DeviceView {
    Q_OBJECT
  public:
    struct Hooks {
        // The read-out code as the boxes give it, into schluesselcode and codebuchstaben.
        std::function<void()> code_bilden;
        // The option letters the device holds, into the read-out option boxes.
        std::function<void()> code_einstellen;
        // Sets up device mode's port anew (a reconnect).
        std::function<void()> reopen_port;
        // How an operation ended, in words for the status line.
        std::function<void(const QString&)> tell;
        // The device's store (`where` "Tolvaris") or a card (`where` the
        // drive) was emptied, holding `count` printouts: into the journal.
        std::function<void(JournalEvent which, const std::string& where, long long count,
                           const std::vector<std::string>& text_shas, const std::string& note)>
            cleared;
        // An operation, a transfer or the storing of a stream began or ended.
        std::function<void()> busy_changed;
    };

    // `start_folder` holds the empty-card template; cards are written through `files`.
    DeviceControls(DeviceTab& tab, QTabWidget& tabs, Settings& settings, Dialogs& dialogs,
                   FileWriter& files, const std::string& start_folder, Hooks hooks,
                   QObject* parent = nullptr);

    // After the Tolvaris exists: its buttons start its operations; `guard`
    // keeps a card from being cleared while its printouts are not safe.
    void bind(Tolvaris& tolvaris, ClearGuard& guard);

    void status_abfragen();
    void verbindung_nochmal_Click();
    void tolvaris_vdai_button_Click();
    void tolvaris_grundeinstellung_Click();
    void tolvaris_lauftext_Change(int value);
    void Command1_Click();
    void SSTab2_Change();
    void tolvaris_lesen_d_Click();
    void tolvaris_datenrekunstruktion_Click();
    void tolvaris_loeschen_button_Click();
    void tolvaris_ausdatei_button_Click();
    void tolvaris_karte_vorbereiten_Click();
    // The drive list: the mounted volumes a card reader gives, the saved
    // drive chosen when it is there.
    void fill_drive_list();
    QString chosen_drive() const;
    // The folder the card-file dialog opens in: the last one chosen, kept as
    // the path itself while the program runs.
    std::string card_folder() const;
    bool is_card_template(const std::string& bytes, const CardFile& card) const;
    // Tab 3 shown: the first visit queries the device.
    void device_tab_shown();
    // Device mode is switched off: what runs or waits on the link ends, and
    // the tabs are usable again.
    void device_mode_left();
    // The user's cancel (Esc) of the operation that runs on the link, such as
    // a status query that waits for a silent device; false when none runs.
    bool cancel_operation();

    // DeviceView
    void status_melden(const std::string& line) override;
    void error_label(const std::string& text, Rgb colour) override;
    void balken_zeigen() override;
    void balken_breite(int twips) override;
    void balken_verbergen() override;
    void printout_labels(const std::string& printouts, const std::string& memory) override;
    void marquee_from_device(int value) override;
    void option_letters_from_device(const std::string& codebuchstaben) override;
    void show_device_tab() override;
    void tabs_enabled(bool enabled) override;
    void m2_message() override;
    void show_readout_tab() override;
    void download_running(bool running) override;
    void reconstruction_running(bool running) override;
    void time_left(const std::string& text) override;
    void status_line(const std::string& text) override;
    void message(const std::string& title, const std::string& text) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void connect_events();
    // Card preparation once the card's printouts have been looked at.
    void prepare_checked_card(const QString& drive, const CardCheck& card);
    // A card whose printouts are not all in the archive: they are imported
    // first, and the preparation is offered again once they are stored.
    void import_before_preparing(const QString& drive);
    // Refused, with its reason in a message and the status line.
    bool refused(const QString& title, const std::string& what);
    void update_buttons();
    // Runs `enqueue_operation` between two jobs of its own, so that the
    // operation's end is told in the status line: `done_text`, or the error
    // its callbacks gave (`ended_by`).
    // A job's end that takes the operation's result into `reported`'s.
    Finished ended_by(const DeviceJobs::Done& done);
    void reported(const QString& what, const QString& done_text,
                  const std::function<void()>& enqueue_operation);
    void tell(const QString& text);

    DeviceTab& tab_;
    QTabWidget& tabs_;
    Settings& settings_;
    Dialogs& dialogs_;
    FileWriter& files_;
    const std::string& start_folder_;
    Hooks hooks_;
    std::string card_folder_;  // native path; empty until first needed
    Tolvaris* tolvaris_ = nullptr;
    ClearGuard* guard_ = nullptr;
    QString prepare_after_import_;  // the drive to prepare once its printouts are stored
    bool checking_card_ = false;
    // A marquee speed waiting for the link: only the latest is sent.
    std::optional<int> marquee_waiting_;
    OperationResult operation_result_;  // how the operation that runs went so far
    QString operation_;                 // what runs, in words
    // The log's newest operation is on top, its lines in the order they came:
    // where the next line of the running operation goes.
    int next_log_row_ = 0;
};

}  // namespace velko
