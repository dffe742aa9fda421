// Writing a received printout. A printout that cannot be written (read-only
// folder, full disk) is never dropped: the user is told, may save it
// elsewhere, and otherwise it stays in memory and is written as soon as the
// folder takes it again.
#include <filesystem>
#include <system_error>

#include "app/form1.h"
#include "archive/file_names.h"
#include "platform/file_io.h"
#include "platform/qt_text.h"

namespace velko {

bool Form1::save_printout_file(const std::string& wanted_name, const std::string& bytes) {
    // The name is free unless all hundred counter names of its stem were taken.
    const std::string name = unique_name_like(wanted_name);
    auto r = write_file_atomically(file_in_start_folder(name), bytes);
    if (r.ok) {
        archive->File1_refresh();
        archive->select_file_entry(name);
        archive->File1_Click();
        return true;
    }
    const QString text =
        QString::fromUtf8(
            "Der Ausdruck konnte nicht als \"%1\" im Ordner \"%2\" gespeichert werden:\n%3\n\n"
            "Der Ausdruck geht nicht verloren. Bitte wählen Sie jetzt einen anderen Speicherort. "
            "Wenn Sie abbrechen, behält VELKO den Ausdruck und speichert ihn, sobald der Ordner "
            "wieder beschreibbar ist.")
            .arg(to_q(name), QString::fromStdString(start_folder), QString::fromStdString(r.error));
    platform.dialogs.error("VELKO", text);
    QString elsewhere =
        platform.dialogs.save_file(QString::fromUtf8("Ausdruck speichern unter"),
                                   QString::fromStdString(start_folder), to_q(name));
    if (!elsewhere.isEmpty() && write_file_atomically(elsewhere.toStdString(), bytes).ok)
        return true;
    unsaved_.push_back({name, bytes});
    if (!rescue_timer_)
        rescue_timer_ = clock.make_timer(10000, [this] { retry_unsaved_printouts(); });
    rescue_timer_->start();
    archive->Label3->setText(
        QString::fromUtf8("%1 Ausdruck(e) noch nicht gespeichert").arg(unsaved_.size()));
    return false;
}

void Form1::retry_unsaved_printouts() {
    while (!unsaved_.empty()) {
        const auto& [name, bytes] = unsaved_.front();
        // The name may have been taken meanwhile; the counter finds the next free one.
        std::string free_name = unique_name_like(name);
        if (!write_file_atomically(file_in_start_folder(free_name), bytes).ok)
            break;
        unsaved_.erase(unsaved_.begin());
        archive->File1_refresh();
        archive->select_file_entry(free_name);
    }
    if (unsaved_.empty()) {
        if (rescue_timer_)
            rescue_timer_->stop();
        archive->Label3->setText("");
    } else {
        archive->Label3->setText(
            QString::fromUtf8("%1 Ausdruck(e) noch nicht gespeichert").arg(unsaved_.size()));
    }
}

std::string Form1::unique_name_like(const std::string& name) const {
    const ExistsFn exists = [this](const std::string& n) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::path(file_in_start_folder(n)), ec);
    };
    // When every counter name of a stem is taken, the counting goes on below
    // the last one (N_00_01, ...), so no stored printout is written over.
    std::string candidate = name;
    while (exists(candidate)) {
        const std::string_view stem = std::string_view(candidate).substr(
            0, candidate.ends_with(".txt") ? candidate.size() - 4 : candidate.size());
        candidate = unique_printout_name(stem, exists);
    }
    return candidate;
}

bool Form1::resolve_unsaved_printouts() {
    retry_unsaved_printouts();
    while (!unsaved_.empty()) {
        const auto& [name, bytes] = unsaved_.front();
        QString elsewhere = platform.dialogs.save_file(
            QString::fromUtf8("Ungespeicherten Ausdruck speichern unter"),
            QString::fromStdString(start_folder), to_q(name));
        if (!elsewhere.isEmpty() && write_file_atomically(elsewhere.toStdString(), bytes).ok) {
            unsaved_.erase(unsaved_.begin());
            continue;
        }
        if (!platform.dialogs.ok_cancel(
                "VELKO", QString::fromUtf8("%1 Ausdruck(e) sind noch nicht gespeichert und gehen "
                                           "beim Beenden verloren. Trotzdem beenden?")
                             .arg(unsaved_.size())))
            return false;
        unsaved_.clear();
    }
    return true;
}

}  // namespace velko
