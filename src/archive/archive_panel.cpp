// The stored printouts: the file list `File1`, the display `List1`, renaming
// and deleting.
#include "archive/archive_panel.h"

#include <QHBoxLayout>
#include <QItemSelection>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

#include "archive/display_rules.h"
#include "archive/file_names.h"
#include "archive/printout_file.h"
#include "platform/cp1252.h"
#include "platform/folder_files.h"
#include "platform/qt_controls.h"
#include "platform/qt_text.h"
#include "platform/trash.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// A printout is a few kilobytes; a reconstruction file as big as the card may
// be many megabytes. Only the beginning of a file beyond these limits is
// shown, so that a stray huge file neither stalls the window nor fills the
// memory: the display rules may make one entry of every byte.
constexpr std::size_t kShowBytes = 4u << 20;
constexpr std::size_t kShowEntries = 200'000;

// At most `limit` bytes from the start of the file; nullopt when it cannot be read.
std::optional<std::string> read_head(const fs::path& p, std::size_t limit, bool& cut) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string data;
    char buffer[1 << 16];
    cut = false;
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto n = static_cast<std::size_t>(in.gcount());
        if (data.size() + n > limit) {
            data.append(buffer, limit - data.size());
            cut = true;
            break;
        }
        data.append(buffer, n);
    }
    if (in.bad())
        return std::nullopt;
    return data;
}

// Selects one entry and gives it the focus, without showing it.
void select_only(FileList* list, int row) {
    QSignalBlocker block(list);
    list->clearSelection();
    const QModelIndex index = list->model()->index(row, 0);
    list->selectionModel()->setCurrentIndex(index, index.isValid()
                                                       ? QItemSelectionModel::ClearAndSelect
                                                       : QItemSelectionModel::NoUpdate);
}

// Selects these rows besides those selected, in one step: runs of rows
// become one range each, so a large selection costs no more than its runs.
// The last row given becomes the focus entry.
void select_rows(FileList* list, std::vector<int> rows) {
    if (rows.empty())
        return;
    const int current = rows.back();
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    QAbstractItemModel* model = list->model();
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] <= rows[j] + 1) ++j;
        selection.select(model->index(rows[i], 0), model->index(rows[j], 0));
        i = j + 1;
    }
    list->selectionModel()->select(selection, QItemSelectionModel::Select);
    list->selectionModel()->setCurrentIndex(model->index(current, 0),
                                            QItemSelectionModel::NoUpdate);
}

void show_cut_note(QLabel* label, bool cut) {
    const QString note =
        QString::fromUtf8(
            "Die Datei ist sehr groß; angezeigt wird nur ihr Anfang (höchstens %1 MB, %2 Zeilen).")
            .arg(kShowBytes >> 20)
            .arg(kShowEntries);
    // The label also counts unsaved printouts; only our own note is taken away.
    if (cut)
        label->setText(note);
    else if (label->text() == note)
        label->clear();
}

}  // namespace

ArchivePanel::ArchivePanel(const std::string& start_folder, ShownPrintout& shown,
                           QListWidget* display, Dialogs& dialogs, FileWriter& files,
                           std::function<void(const std::string&)> identify,
                           std::function<std::string(const std::string&, bool)> name_for,
                           QWidget* parent)
    : QGroupBox(parent),
      start_folder_(start_folder),
      shown_(shown),
      List1(display),
      dialogs_(dialogs),
      files_(files),
      identify_(std::move(identify)),
      name_for_(std::move(name_for)) {
    create_controls();
    connect_events();
}

void ArchivePanel::create_controls() {
    setObjectName("archive_frame");
    setTitle("Gespeicherte Ausdrucke:");
    auto* a = new QVBoxLayout(this);
    File1 = make<FileList>(this, "File1");
    File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    a->addWidget(File1, 1);
    auto* buttons = new QHBoxLayout;
    renamebutton = button(this, "renamebutton", "Umbenennen");
    loeschbutton = button(this, "loeschbutton", QString::fromUtf8("Löschen"));
    archivpruefbutton = button(this, "archivpruefbutton", QString::fromUtf8("Archiv prüfen"));
    archivpruefbutton->setToolTip(QString::fromUtf8(
        "Liest jede Ausdruckdatei neu und vergleicht sie mit dem Archivjournal "
        "(velko-journal.csv): zeigt veränderte, fehlende und unbekannte Dateien."));
    uebersichtbutton = button(this, "uebersichtbutton", QString::fromUtf8("Übersicht …"));
    uebersichtbutton->setToolTip(QString::fromUtf8(
        "Die Auslesungen jedes Geräts nach Monaten, mit Lücken, und der Export für die "
        "Vergnügungssteuer."));
    buttons->addWidget(renamebutton);
    buttons->addWidget(loeschbutton);
    a->addLayout(buttons);
    auto* record_buttons = new QHBoxLayout;
    record_buttons->addWidget(archivpruefbutton);
    record_buttons->addWidget(uebersichtbutton);
    a->addLayout(record_buttons);
    Label3 = make<QLabel>(this, "Label3");
    Label3->setWordWrap(true);
    a->addWidget(Label3);
}

ArchivePanel::~ArchivePanel() {
    *alive_ = false;
}

void ArchivePanel::File1_refresh() {
    awaited_listing_ = 0;
    apply_listing(read_printout_folder(start_folder_));
    run_after_listing();
}

void ArchivePanel::File1_refresh_off_thread(Clock& clock) {
    const std::uint64_t listing = ++listings_asked_;
    awaited_listing_ = listing;
    auto read = std::make_shared<FolderListing>();
    clock.run_off_thread(
        [read, folder = start_folder_] { *read = read_printout_folder(folder); },
        [this, &clock, alive = alive_, read, listing] {
            // A later refresh has read the folder after this one.
            if (!*alive || listing != awaited_listing_)
                return;
            awaited_listing_ = 0;
            // The old entries are freed on the worker too.
            auto old = std::make_shared<FolderListing>(apply_listing(std::move(*read)));
            clock.run_off_thread([old] { FolderListing gone = std::move(*old); }, [] {});
            run_after_listing();
        });
}

bool ArchivePanel::after_listing(std::function<void()> action) {
    if (awaited_listing_ == 0)
        return false;
    after_listing_.push_back(std::move(action));
    return true;
}

void ArchivePanel::run_after_listing() {
    auto actions = std::move(after_listing_);
    after_listing_.clear();
    for (auto& a : actions) a();
}

FolderListing ArchivePanel::apply_listing(FolderListing listing) {
    // The selection and the shown printout stay with their files.
    // Read range by range: asking each of 100,000 entries would cost more
    // than the listing itself.
    std::vector<std::string> chosen;
    for (const QItemSelectionRange& range : File1->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (row >= 0 && row < File1->count())
                chosen.push_back(File1->disk_name(row));
    const std::string shown = shown_row_ >= 0 && shown_row_ < File1->count()
                                  ? File1->disk_name(shown_row_)
                                  : std::string();
    QSignalBlocker block(File1);
    const bool was_selecting = std::exchange(selecting_, true);
    FolderListing old = File1->set_listing(std::move(listing));
    shown_row_ = shown.empty() ? -1 : File1->row_of_disk_name(shown);
    std::vector<int> rows;
    for (const std::string& name : chosen)
        if (const int row = File1->row_of_disk_name(name); row >= 0)
            rows.push_back(row);
    select_rows(File1, std::move(rows));
    selecting_ = was_selecting;
    if (!selecting_)
        follow_selection();
    return old;
}

void ArchivePanel::clear_display() {
    shown_ = {};
    List1->clear();
    shown_row_ = -1;
}

void ArchivePanel::follow_selection(bool by_user) {
    int only = -1;
    int selected = 0;
    for (const QItemSelectionRange& range : File1->selectionModel()->selection()) {
        selected += range.height();
        only = range.top();
    }
    if (selected == 1) {
        // A display emptied meanwhile shows the selected printout again.
        if (only != shown_row_ || shown_.lines.empty())
            show_printout(only);
    } else if (shown_row_ >= 0 || !shown_.lines.empty()) {
        clear_display();
    }
    // An empty display is no sign that "Drucken" does nothing. Said only
    // for the user's own choice: a stored stream selects its entries and
    // says what it stored.
    if (by_user && selected >= 2 && selected != told_selected_ && tell)
        tell(QString::fromUtf8("%1 Ausdrucke gewählt: \u201EDrucken\u201C und die Seitenansicht "
                               "nehmen sie alle.")
                 .arg(selected));
    told_selected_ = selected;
}

void ArchivePanel::select_file_entry(const std::string& cp1252_name) {
    if (after_listing([this, cp1252_name] { select_file_entry(cp1252_name); }))
        return;
    const QString wanted = to_q(cp1252_name);
    int row = -1;
    for (int i = 0; i < File1->count() && row < 0; ++i)
        if (File1->text(i) == wanted)
            row = i;
    const bool was_selecting = std::exchange(selecting_, true);
    select_only(File1, row);
    selecting_ = was_selecting;
    if (!selecting_)
        follow_selection();
}

// A whole card's names in a list of 100,000: each found by its on-disk name
// in the sorted list, and all selected in one go, in runs of neighbours.
void ArchivePanel::select_file_entries(std::vector<std::string> cp1252_names) {
    if (awaited_listing_ != 0) {
        // Moved, not copied: a whole card's names.
        after_listing_.push_back([this, names = std::move(cp1252_names)]() mutable {
            select_file_entries(std::move(names));
        });
        return;
    }
    QSignalBlocker block(File1);
    const bool was_selecting = std::exchange(selecting_, true);
    File1->clearSelection();
    std::vector<int> rows;
    rows.reserve(cp1252_names.size());
    int last = -1;
    for (const std::string& name : cp1252_names) {
        int row = File1->row_of_disk_name(cp1252_to_utf8(name));
        if (row < 0) {
            const QString wanted = to_q(name);
            for (int i = 0; i < File1->count() && row < 0; ++i)
                if (File1->text(i) == wanted)
                    row = i;
        }
        if (row >= 0)
            rows.push_back(last = row);
    }
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] <= rows[j] + 1) ++j;
        selection.select(File1->model()->index(rows[i], 0), File1->model()->index(rows[j], 0));
        i = j + 1;
    }
    File1->selectionModel()->select(selection, QItemSelectionModel::Select);
    if (last >= 0)
        File1->selectionModel()->setCurrentIndex(File1->model()->index(last, 0),
                                                 QItemSelectionModel::Select);
    selecting_ = was_selecting;
    if (!selecting_)
        follow_selection();
}

void ArchivePanel::select_and_show_first(const std::vector<std::string>& disk_names) {
    if (after_listing([this, disk_names] { select_and_show_first(disk_names); }))
        return;
    QSignalBlocker block(File1);
    const bool was_selecting = std::exchange(selecting_, true);
    File1->clearSelection();
    std::vector<int> rows;
    int first = -1;
    for (const std::string& name : disk_names)
        if (const int row = File1->row_of_disk_name(name); row >= 0) {
            rows.push_back(row);
            if (first < 0)
                first = row;
        }
    select_rows(File1, rows);
    if (first >= 0) {
        File1->selectionModel()->setCurrentIndex(File1->model()->index(first, 0),
                                                 QItemSelectionModel::NoUpdate);
        File1->scrollTo(File1->model()->index(first, 0));
        show_printout(first);
    } else {
        clear_display();
    }
    selecting_ = was_selecting;
}

void ArchivePanel::File1_Click() {
    const int row = File1->current_row();
    if (row >= 0)
        show_printout(row);
}

// The entries the display gives the file of `index`, as far as shown;
// nullopt when the file cannot be read.
std::optional<ArchivePanel::Shown> ArchivePanel::display_of(int index, bool identify) {
    const std::string name = from_q(File1->text(index));
    Shown shown;
    const auto bytes = read_head(listed_file_in_folder(start_folder_, File1->disk_name(index)),
                                 kShowBytes, shown.cut);
    if (!bytes)
        return std::nullopt;
    const PrintoutText p = read_printout(*bytes);
    shown.scrambled = p.scrambled;
    if (is_reconstruction_file(name)) {
        shown.lines = reconstruction_display(p.text);
    } else {
        const std::string_view text = cut_header(p.text);
        if (identify)
            identify_(std::string(text));
        shown.lines = printout_display(text);
    }
    if (shown.lines.size() > kShowEntries) {
        shown.lines.resize(kShowEntries);
        shown.cut = true;
    }
    return shown;
}

void ArchivePanel::show_printout(int index) {
    if (index < 0 || index >= File1->count())
        return;
    clear_display();
    std::optional<Shown> shown = display_of(index, true);
    if (!shown) {
        // An unreadable printout is an empty one: its values are not those of
        // the printout shown before, which a rename would otherwise use.
        if (!is_reconstruction_file(from_q(File1->text(index))))
            identify_({});
        return;
    }
    shown_row_ = index;
    file_scrambled = shown->scrambled;
    shown_ = {std::move(shown->lines), shown->cut};
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(shown_.lines.size()));
    for (const std::string& line : shown_.lines) entries.push_back(to_q(line));
    List1->addItems(entries);
    show_cut_note(Label3, shown_.cut);
}

bool ArchivePanel::selected_printouts(std::vector<std::vector<std::string>>& printouts,
                                      QString& reason) {
    printouts.clear();
    std::vector<int> rows;
    for (const QItemSelectionRange& range : File1->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (row >= 0 && row < File1->count())
                rows.push_back(row);
    if (rows.size() < 2)
        return true;
    std::sort(rows.begin(), rows.end());
    // Read on the window's thread, so the reading stops where the print would
    // be refused anyway.
    std::uint64_t chars = 0;
    for (int row : rows) {
        std::optional<Shown> shown = display_of(row, false);
        if (!shown) {
            printouts.clear();
            reason = QString::fromUtf8(
                         "Der Ausdruck \u201E%1\u201C kann nicht gelesen werden; "
                         "es wurde nichts gedruckt.")
                         .arg(File1->text(row));
            return false;
        }
        for (const std::string& line : shown->lines) chars += line.size() + 1;
        if (chars > kMaxChosenChars) {
            printouts.clear();
            reason = QString::fromUtf8(
                         "Die %1 gewählten Ausdrucke sind zusammen zu groß für einen Druck. "
                         "Bitte weniger auf einmal wählen.")
                         .arg(rows.size());
            return false;
        }
        printouts.push_back(std::move(shown->lines));
    }
    return true;
}

void ArchivePanel::renamebutton_Click() {
    // The entries as they stand now: renaming a reconstruction file refreshes
    // the list on the way.
    std::vector<std::pair<int, std::string>> chosen;
    for (int i = 0; i < File1->count(); ++i)
        if (File1->is_selected(i))
            chosen.emplace_back(i, File1->disk_name(i));
    const bool was_selecting = std::exchange(selecting_, true);
    std::vector<std::string> renamed;
    for (const auto& [index, disk_name] : chosen) {
        int row = index;
        if (row >= File1->count() || File1->disk_name(row) != disk_name)
            row = File1->row_of_disk_name(disk_name);
        if (row >= 0) {
            show_printout(row);
            renamed.push_back(rename_printout(row));
        }
    }
    File1_refresh();
    // The selection follows the files to their new places in the sorted list,
    // so that the next "Löschen" takes what was renamed and is on screen.
    {
        QSignalBlocker block(File1);
        File1->clearSelection();
        std::vector<int> rows;
        for (const std::string& name : renamed)
            if (const int row = File1->row_of_disk_name(name); row >= 0)
                rows.push_back(row);
        select_rows(File1, std::move(rows));
    }
    selecting_ = was_selecting;
    shown_row_ = -1;  // read again under its new name
    if (!selecting_)
        follow_selection();
}

std::string ArchivePanel::rename_printout(int index) {
    if (index < 0 || index >= File1->count())
        return {};
    const std::string name = from_q(File1->text(index));
    const std::string disk_name = File1->disk_name(index);
    const fs::path from = listed_file_in_folder(start_folder_, disk_name);
    if (is_reconstruction_file(name)) {
        // Only the "D" goes: such a file is not identified when shown, so the
        // values at hand belong to another printout and must not name it.
        const bool done =
            rename_file(name, from, listed_file_in_folder(start_folder_, disk_name.substr(1)));
        File1_refresh();
        select_file_entry(name.substr(1));
        return done ? disk_name.substr(1) : disk_name;
    }
    if (name.size() > time_text_length) {
        // A printout that broke off stays marked as such under its new name.
        const std::string new_name =
            name_for_(name.substr(0, time_text_length), is_marked_incomplete(name));
        const fs::path to = file_in_folder(start_folder_, new_name);
        if (rename_file(name, from, to))
            return utf8_file_name(to);
    }
    return disk_name;
}

bool ArchivePanel::rename_file(const std::string& name, const fs::path& from, const fs::path& to) {
    const CreateResult r = files_.rename_no_replace(from, to);
    if (r.outcome == CreateResult::created) {
        if (record)
            record->renamed(utf8_file_name(from), utf8_file_name(to));
        return true;
    }
    if (!tell)
        return false;
    const QString why = r.outcome == CreateResult::taken
                            ? QString::fromUtf8("der neue Name ist schon vergeben")
                            : from_system_message(r.error);
    tell(QString::fromUtf8("Ausdruck nicht umbenannt: %1: %2").arg(to_q(name), why));
    return false;
}

void ArchivePanel::loeschbutton_Click() {
    int last = -1;
    int trashed = 0;
    int deleted = 0;
    QStringList failed;
    // Entries no trash takes, deleted for good only when the user agrees.
    std::vector<int> no_trash;
    auto done_with = [&](int i, Removal how, const std::error_code& ec) {
        const std::string& disk_name = File1->disk_name(i);
        switch (how) {
            case Removal::trashed:
            case Removal::deleted:
                ++(how == Removal::trashed ? trashed : deleted);
                if (record)
                    record->removed(disk_name, how);
                break;
            case Removal::absent:
                // A file that is gone already is what the user wanted.
                if (record && record->knows(disk_name))
                    record->removed(disk_name, Removal::absent);
                break;
            case Removal::no_trash:
                no_trash.push_back(i);
                break;
            case Removal::failed:
                failed.push_back(File1->text(i) + ": " + from_system_message(ec.message()));
                break;
        }
    };
    for (int i = 0; i < File1->count(); ++i) {
        if (!File1->is_selected(i))
            continue;
        std::error_code ec;
        const Removal how =
            move_to_trash(listed_file_in_folder(start_folder_, File1->disk_name(i)), ec);
        done_with(i, how, ec);
        last = i;
    }
    int kept = 0;
    if (!no_trash.empty()) {
        const QString which =
            no_trash.size() == 1
                ? QString::fromUtf8("\u201E%1\u201C kann").arg(File1->text(no_trash[0]))
                : QString::fromUtf8("%1 Ausdrucke können").arg(no_trash.size());
        const bool agreed = dialogs_.confirm_loss(
            "VELKO", QString::fromUtf8("%1 nicht in den Papierkorb verschoben werden: dieser "
                                       "Ordner hat keinen.\n\nEndgültig löschen? Das lässt sich "
                                       "nicht rückgängig machen.")
                         .arg(which));
        std::vector<int> asked = std::move(no_trash);
        no_trash.clear();
        for (int i : asked) {
            if (!agreed) {
                ++kept;
                continue;
            }
            std::error_code ec;
            done_with(
                i, delete_for_good(listed_file_in_folder(start_folder_, File1->disk_name(i)), ec),
                ec);
        }
    }
    const bool was_selecting = std::exchange(selecting_, true);
    File1_refresh();
    clear_display();
    select_only(File1, last - 1 >= 0 && last - 1 < File1->count() ? last - 1 : -1);
    selecting_ = was_selecting;
    // The entry selected now is shown, so that a second "Löschen" takes what is on screen.
    if (!selecting_)
        follow_selection();
    QStringList done;
    if (trashed > 0)
        done.push_back(
            QString::fromUtf8("%1 Ausdruck(e) in den Papierkorb verschoben").arg(trashed));
    if (deleted > 0)
        done.push_back(QString::fromUtf8(
                           "%1 Ausdruck(e) endgültig gelöscht (der Ordner hat keinen Papierkorb)")
                           .arg(deleted));
    if (kept > 0)
        done.push_back(
            QString::fromUtf8("%1 Ausdruck(e) nicht gelöscht: kein Papierkorb").arg(kept));
    if (!failed.isEmpty())
        done.push_back(QString::fromUtf8("%1 Ausdruck(e) nicht gelöscht: %2")
                           .arg(failed.size())
                           .arg(failed.first()));
    if (tell && !done.isEmpty())
        tell(done.join("; "));
    if (!failed.isEmpty()) {
        const qsizetype shown = std::min<qsizetype>(failed.size(), 10);
        QString text = QString::fromUtf8("%1 Ausdruck(e) konnten nicht gelöscht werden:\n")
                           .arg(failed.size()) +
                       failed.mid(0, shown).join('\n');
        if (shown < failed.size())
            text += QString::fromUtf8("\n…");
        dialogs_.error("VELKO", text);
    }
}

void ArchivePanel::connect_events() {
    // Whatever changes the selection, by mouse, keys or program, the display
    // follows it. Tabbing into the list makes its first entry current without
    // choosing it: nothing changes.
    connect(File1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!selecting_)
            follow_selection(true);
    });
    connect(File1, &FileList::current_row_changed, this, [this](int) {
        if (!selecting_)
            follow_selection(true);
    });
    connect(File1, &FileList::clicked, this, [this](const QModelIndex&) {
        if (!selecting_)
            follow_selection(true);
    });
    connect(renamebutton, &QPushButton::clicked, this, [this] { renamebutton_Click(); });
    connect(loeschbutton, &QPushButton::clicked, this, [this] { loeschbutton_Click(); });
}

}  // namespace velko
