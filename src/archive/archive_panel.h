#pragma once
// "Gespeicherte Ausdrucke": the list of stored printouts in the start folder,
// showing one on the display, renaming and deleting them.
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_record.h"
#include "archive/file_list.h"
#include "archive/shown_printout.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_writer.h"

namespace velko {

class ArchivePanel : public QGroupBox {
    Q_OBJECT
  public:
    // A printout shown is written to `shown` and shown on `display`. `identify` finds the values of
    // a printout's text; `name_for` gives the name its values make with a time text, free in the
    // start folder, marked when the printout is incomplete. Renames go through `files`.
    ArchivePanel(const std::string& start_folder, ShownPrintout& shown, QListWidget* display,
                 Dialogs& dialogs, FileWriter& files,
                 std::function<void(const std::string& text)> identify,
                 std::function<std::string(const std::string& time_text, bool incomplete)> name_for,
                 QWidget* parent = nullptr);

    ~ArchivePanel() override;

    void File1_refresh();
    // The same with the folder read off the window's thread: a whole archive
    // takes longer than the window may stand still. Selections asked for
    // meanwhile wait for the new list, so they find the new entries.
    void File1_refresh_off_thread(Clock& clock);
    // Selects the entry of `File1` whose text is that name (and only it), and shows it.
    void select_file_entry(const std::string& cp1252_name);
    // Selects the entries of these names (and only them); one alone is shown,
    // several leave the display empty.
    void select_file_entries(std::vector<std::string> cp1252_names);
    // Selects the entries of these on-disk names (UTF-8, and only them) and
    // shows the first: what a cell of the overview chose.
    void select_and_show_first(const std::vector<std::string>& disk_names);
    void File1_Click();
    void show_printout(int index);
    // Several selected entries, in the list's order, each as the display would
    // show it; fewer than two leave `printouts` empty. False with the reason
    // when one cannot be read or all are too many characters to print.
    bool selected_printouts(std::vector<std::vector<std::string>>& printouts, QString& reason);
    void renamebutton_Click();
    // The on-disk name the entry has afterwards (its old one when it stays).
    std::string rename_printout(int index);
    void loeschbutton_Click();

    FileList* File1 = nullptr;
    QPushButton* renamebutton = nullptr;
    QPushButton* loeschbutton = nullptr;
    // "Archiv prüfen"; while a check runs it offers the cancel.
    QPushButton* archivpruefbutton = nullptr;
    QPushButton* uebersichtbutton = nullptr;  // "Übersicht …": the overview's window
    QLabel* Label3 = nullptr;
    bool file_scrambled = true;  // the form of the file shown last
    // What a deletion did, and a rename that failed, in words for the status line.
    std::function<void(const QString& text)> tell;
    // Where renames and deletions are recorded; none: nowhere.
    ArchiveRecord* record = nullptr;

  private:
    struct Shown {
        std::vector<std::string> lines;
        bool scrambled = true;
        bool cut = false;  // only the file's beginning
    };
    // What the display would show of an entry's file; `identify`: its values
    // are taken as the shown printout's. Nullopt when it cannot be read.
    std::optional<Shown> display_of(int index, bool identify);
    // Thousands of pages; below the printing's own limit, whose reason names
    // the size boxes, not the choice.
    static constexpr std::uint64_t kMaxChosenChars = std::uint64_t{4} << 20;
    void create_controls();
    // Returns the entries the list had.
    FolderListing apply_listing(FolderListing listing);
    // True: a listing is on its way and `action` runs once it is in.
    bool after_listing(std::function<void()> action);
    void run_after_listing();
    void connect_events();
    // The display shows the one selected printout, or nothing when several or
    // none are selected: what a button acts on is what is on screen.
    void follow_selection(bool by_user = false);
    void clear_display();
    // A failed rename is told in the status line only: no message box.
    bool rename_file(const std::string& name, const std::filesystem::path& from,
                     const std::filesystem::path& to);

    const std::string& start_folder_;
    ShownPrintout& shown_;
    QListWidget* List1;
    Dialogs& dialogs_;
    FileWriter& files_;
    std::function<void(const std::string&)> identify_;
    std::function<std::string(const std::string&, bool)> name_for_;
    int shown_row_ = -1;     // the `File1` entry that `List1` shows, -1 for none
    int told_selected_ = 0;  // how many selected the status line was told
    // Set while the program itself changes the selection; it decides the
    // display afterwards.
    bool selecting_ = false;
    std::uint64_t listings_asked_ = 0;
    std::uint64_t awaited_listing_ = 0;  // the listing on its way; 0: none
    std::vector<std::function<void()>> after_listing_;
    // A listing that comes in after the panel is gone finds nothing to fill.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velko
