#pragma once
// The window with some stored printouts, and a way to make the working folder
// read-only for real.
#include <QListWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/file_list.h"
#include "platform/qt_text.h"
#include "support/form_fixture.h"
#include "support/real_part.h"
#include "support/scratch_mount.h"

namespace velko::test {

inline QStringList entries_of(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text());
    return texts;
}

inline QStringList entries_of(const FileList* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts.push_back(list->text(i));
    return texts;
}

inline std::vector<int> selected_rows(const FileList* list) {
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->is_selected(i))
            rows.push_back(i);
    return rows;
}

inline int row_of(const FileList* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->text(i) == text)
            return i;
    return -1;
}

// The text of the entry with the focus; empty when there is none.
inline QString current_text(const FileList* list) {
    return list->text(list->current_row());
}

// Where a click hits that entry.
inline QPoint centre_of(const FileList* list, int row) {
    return list->visualRect(list->model()->index(row, 0)).center();
}

// Lines joined with line feeds, each ended by one.
inline std::string lines(std::initializer_list<std::string> ls) {
    std::string t;
    for (const auto& l : ls) t += l + "\n";
    return t;
}

// The five fields in escape form, as a VDAI machine prints them.
inline std::string vdai_printout() {
    return lines({"\x1BK& 05.12.06 14:30", "\x1BK%Ausdruck-Nr.   1234", "\x1BK\" SUPER GAME  Typ 4",
                  "\x1BK$Ger\xE4te-Nr. 0815", "\x1BK#Halle 3", "Kasse     12,50"});
}

class ArchiveTest : public FormTest {
  protected:
    ~ArchiveTest() override {
        if (mounted_)
            unmount_tmpfs(folder());
    }

    // Puts a tmpfs over the working folder (empty, writable); false when the
    // test does not run as root or the system refuses.
    bool mount_own_folder(const std::string& size = "64m") {
        size_ = "size=" + size;
        mounted_ = mount_tmpfs(folder(), size_, MountChange::mount);
        return mounted_;
    }
    bool set_read_only(bool ro) {
        return mount_tmpfs(folder(), size_,
                           ro ? MountChange::remount_read_only : MountChange::remount);
    }
    // Grows (or shrinks) the folder's file system, as when the user frees space.
    bool resize_folder(const std::string& size) {
        size_ = "size=" + size;
        return mount_tmpfs(folder(), size_, MountChange::remount);
    }

    std::vector<std::string> txt_files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder()))
            if (e.path().extension() == ".txt")
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    bool mounted_ = false;
    std::string size_ = "size=64m";
};

}  // namespace velko::test
