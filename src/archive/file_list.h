#pragma once
// `File1`, the list of stored printouts: a list view over the sorted on-disk
// names of the printout files. Each entry shows the file's name as the
// program spells it and keeps the name as the file system has it (bytes), so
// that a file named by another program, in UTF-8 outside Windows-1252 or in
// plain Windows-1252, is still listed, shown, renamed and deleted.
//
// A model of its own rather than a QListWidget: an archive of 100,000
// printouts is listed in one go instead of item by item.
#include <QListView>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace velko {

class FileListModel;

// The printout files of a folder as the list shows them: their on-disk names
// in byte order and the text of each entry. Reading touches no widget, so it
// may run off the window's thread.
struct FolderListing {
    std::vector<std::string> disk_names;
    QStringList shown;
    std::vector<int> longest;  // the rows whose texts are longest, to size the entries by
};
FolderListing read_printout_folder(const std::string& folder);

class FileList : public QListView {
    Q_OBJECT
  public:
    explicit FileList(QWidget* parent = nullptr);

    // New entries, from on-disk names in byte order; nothing selected, no
    // current entry.
    void set_names(std::vector<std::string> disk_names);
    // Returns the entries it had, for the caller to free where it costs the window nothing.
    FolderListing set_listing(FolderListing listing);

    int count() const;
    int current_row() const;  // -1 for none
    QString text(int row) const;
    const std::string& disk_name(int row) const;
    // The row of that on-disk name, -1 for none.
    int row_of_disk_name(const std::string& disk_name) const;
    bool is_selected(int row) const;
    void set_selected(int row, bool on);

  signals:
    // The entry with the focus changed (-1: none), by mouse, keys or program.
    void current_row_changed(int row);

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  private:
    FileListModel* model_;
};

}  // namespace velko
