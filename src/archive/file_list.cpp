#include "archive/file_list.h"

#include <QAbstractListModel>
#include <QStringDecoder>
#include <QStyleOptionViewItem>
#include <algorithm>

#include "platform/qt_text.h"

namespace velko {
namespace {

// UTF-8 as the file system writes it; a name that is not valid UTF-8 most
// likely came from a Windows-1252 system and is read that way.
QString display_name(const std::string& disk_name) {
    if (std::all_of(disk_name.begin(), disk_name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(disk_name.data(), static_cast<qsizetype>(disk_name.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(QByteArrayView(disk_name.data(), static_cast<qsizetype>(disk_name.size())));
    return utf8.hasError() ? to_q(disk_name) : s;
}

}  // namespace

class FileListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    void set_names(std::vector<std::string> disk_names) {
        beginResetModel();
        disk_ = std::move(disk_names);
        shown_.clear();
        shown_.reserve(static_cast<qsizetype>(disk_.size()));
        for (const std::string& n : disk_) shown_.push_back(display_name(n));
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(shown_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= shown_.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return shown_[index.row()];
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
    std::vector<int> longest_rows(std::size_t n) const {
        std::vector<int> rows(shown_.size());
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) rows[i] = i;
        n = std::min(n, rows.size());
        std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n), rows.end(),
                          [&](int a, int b) { return shown_[a].size() > shown_[b].size(); });
        rows.resize(n);
        return rows;
    }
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
    setUniformItemSizes(true);
}

void FileList::set_names(std::vector<std::string> disk_names) {
    // As a QListWidget is cleared: the selection and the focus entry go first.
    selectionModel()->clear();
    model_->set_item_size({});
    model_->set_names(std::move(disk_names));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QSize widest;
    for (int row : model_->longest_rows(32))
        widest = widest.expandedTo(itemDelegate()->sizeHint(option, model_->index(row)));
    model_->set_item_size(widest);
}

int FileList::count() const {
    return model_->rowCount();
}

int FileList::current_row() const {
    return currentIndex().row();
}

QString FileList::text(int row) const {
    return row >= 0 && row < count() ? model_->text(row) : QString();
}

const std::string& FileList::disk_name(int row) const {
    return model_->disk_names().at(static_cast<std::size_t>(row));
}

int FileList::row_of_disk_name(const std::string& disk_name) const {
    const auto& names = model_->disk_names();
    const auto it = std::lower_bound(names.begin(), names.end(), disk_name);
    return it != names.end() && *it == disk_name ? static_cast<int>(it - names.begin()) : -1;
}

bool FileList::is_selected(int row) const {
    return selectionModel()->isSelected(model_->index(row));
}

void FileList::set_selected(int row, bool on) {
    const QModelIndex index = model_->index(row);
    if (index.isValid())
        selectionModel()->select(index,
                                 on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void FileList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    emit current_row_changed(current.row());
}

}  // namespace velko
