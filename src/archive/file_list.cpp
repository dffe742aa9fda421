/*
 * Lists a folder's printout files in a list view backed by a model of its own. listing_of turns
 * on-disk byte names into display texts and picks up to 32 rows with the longest texts.
 * set_listing swaps the listing into the model, measures only those rows through the delegate and
 * gives that size to every entry; with uniform item sizes, a large folder is then not measured
 * entry by entry. The model keeps the byte names next to the texts so that each row maps back to
 * its file.
 */
#include "archive/file_list.h"

#include <QAbstractListModel>
#include <QStringDecoder>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "archive/printout_folder.h"
#include "platform/folder_files.h"
#include "platform/qt_text.h"

namespace velko {
namespace {

// UTF-8 as the file system writes it; a name that is not valid UTF-8 most
// likely came from a Windows-1252 system and is read that way.
QString display_name(const std::string& disk_name) {
    // Pure ASCII skips the decoder and is taken as Latin-1 directly; any byte of 0x80 or more goes
    // to UTF-8 decoding.
    if (std::all_of(disk_name.begin(), disk_name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(disk_name.data(), static_cast<qsizetype>(disk_name.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(QByteArrayView(disk_name.data(), static_cast<qsizetype>(disk_name.size())));
    // On any decoding error, the whole name is converted by to_q instead of the UTF-8 result.
    return utf8.hasError() ? to_q(disk_name) : s;
}

FolderListing listing_of(std::vector<std::string> disk_names) {
    FolderListing l;
    l.disk_names = std::move(disk_names);
    l.shown.reserve(static_cast<qsizetype>(l.disk_names.size()));
    for (const std::string& n : l.disk_names) l.shown.push_back(display_name(n));
    // The rows whose names have the most characters: the widest, nearly always.
    std::vector<int> rows(static_cast<std::size_t>(l.shown.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) rows[i] = i;
    // At most 32 rows are measured, and an empty folder gives n = 0 and no longest rows. Only the
    // first n positions are sorted by length, descending, so 100,000 names cost one partial sort.
    const std::size_t n = std::min<std::size_t>(32, rows.size());
    std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n), rows.end(),
                      [&](int a, int b) { return l.shown[a].size() > l.shown[b].size(); });
    rows.resize(n);
    l.longest = std::move(rows);
    return l;
}

}  // namespace

FolderListing read_printout_folder(const std::string& folder) {
    return listing_of(printout_file_names(folder_path(folder)));
}

class FileListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    // This swaps rather than copies, so the returned listing holds the old names and texts; its
    // longest field comes back as it was passed in.
    FolderListing set_listing(FolderListing l) {
        beginResetModel();
        std::swap(disk_, l.disk_names);
        std::swap(shown_, l.shown);
        endResetModel();
        return l;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(shown_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Invalid indexes and rows past the end give an empty QVariant.
        if (!index.isValid() || index.row() >= shown_.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return shown_[index.row()];
        // The size is only reported while it is valid; while it is invalid the delegate measures
        // each entry itself, which set_listing needs when it measures the longest rows.
        if (role == Qt::SizeHintRole && item_size_.isValid())
            return item_size_;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }

    const std::vector<std::string>& disk_names() const { return disk_; }
    const QString& text(int row) const { return shown_[row]; }
    // The rows whose names have the most characters: the widest, nearly always.
    void set_item_size(QSize s) { item_size_ = s; }

  private:
    std::vector<std::string> disk_;
    QStringList shown_;
    QSize item_size_;  // of every entry; invalid: each its own
};

// Every entry has the size of the widest: laying out 100,000 entries then
// measures a few names instead of shaping the text of each.
FileList::FileList(QWidget* parent) : QListView(parent), model_(new FileListModel(this)) {
    setModel(model_);
    // With uniform sizes the view takes one size for all entries; set_listing makes that the
    // widest measured size.
    setUniformItemSizes(true);
}

void FileList::set_names(std::vector<std::string> disk_names) {
    set_listing(listing_of(std::move(disk_names)));
}

FolderListing FileList::set_listing(FolderListing listing) {
    // As a QListWidget is cleared: the selection and the focus entry go first.
    selectionModel()->clear();
    // This is made invalid first, so the sizeHint calls below measure the real texts and not the
    // previous uniform size.
    model_->set_item_size({});
    // It is moved out before the listing goes into the model, which does not keep it.
    const std::vector<int> longest = std::move(listing.longest);
    FolderListing old = model_->set_listing(std::move(listing));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QSize widest;
    for (int row : longest)
        widest = widest.expandedTo(itemDelegate()->sizeHint(option, model_->index(row)));
    model_->set_item_size(widest);
    return old;
}

int FileList::count() const {
    return model_->rowCount();
}

int FileList::current_row() const {
    return currentIndex().row();
}

QString FileList::text(int row) const {
    // Rows out of range, including -1, give an empty string.
    return row >= 0 && row < count() ? model_->text(row) : QString();
}

const std::string& FileList::disk_name(int row) const {
    // at() throws std::out_of_range for a bad row, unlike text().
    return model_->disk_names().at(static_cast<std::size_t>(row));
}

int FileList::row_of_disk_name(const std::string& disk_name) const {
    const auto& names = model_->disk_names();
    // This binary search is only correct while the on-disk names are in byte order, as set_names
    // requires.
    const auto it = std::lower_bound(names.begin(), names.end(), disk_name);
    return it != names.end() && *it == disk_name ? static_cast<int>(it - names.begin()) : -1;
}

bool FileList::is_selected(int row) const {
    return selectionModel()->isSelected(model_->index(row));
}

void FileList::set_selected(int row, bool on) {
    const QModelIndex index = model_->index(row);
    // A row out of range gives an invalid index and is ignored.
    if (index.isValid())
        selectionModel()->select(index,
                                 on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void FileList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    // current.row() is -1 when no entry is current.
    emit current_row_changed(current.row());
}

}  // namespace velko
