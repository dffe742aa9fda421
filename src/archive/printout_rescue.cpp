/*
 * Turns the store's refusals into messages and save dialogs that are shown later, not inside the
 * call that kept the printout. on_kept queues each refusal and starts a zero-delay timer. The
 * timer's tick runs ask, which works through the queue, and ask_about offers a save dialog for one
 * printout and hands the chosen path to the store. The store's unsaved list decides what is still
 * pending, so before any save the id is looked up there again. The remaining methods answer the
 * store's questions at the end.
 */
#include "archive/printout_rescue.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/qt_text.h"

namespace velko {

PrintoutRescue::PrintoutRescue(Clock& clock, Dialogs& dialogs, PrintoutStore& store,
                               const std::string& folder)
    : dialogs_(dialogs), store_(store), folder_(folder), later_(clock.make_timer(0, [this] {
          // The timer is stopped first, so it fires once per start and does not tick again while a
          // dialog inside ask is open.
          later_->stop();
          ask();
      })) {}

QString PrintoutRescue::unsaved_note(std::size_t count) {
    if (count == 0)
        return {};
    return QString::fromUtf8("%1 Ausdruck(e) noch nicht gespeichert").arg(count);
}

void PrintoutRescue::on_kept(const PrintoutStore::Kept& kept, const std::string& error) {
    refused_.push_back({kept.id, kept.name, error});
    // The refusal is only queued here; the dialog appears on the timer's tick, after the store's
    // keep call has returned.
    later_->start();
}

bool PrintoutRescue::still_kept(std::uint64_t id) const {
    // An id that is missing from the store's queue was saved meanwhile, either by the retry or to
    // another place.
    const auto& kept = store_.unsaved();
    return std::any_of(kept.begin(), kept.end(),
                       [id](const PrintoutStore::Kept& k) { return k.id == id; });
}

// A dialog opened here may let the clock run, and more printouts may be
// refused meanwhile: they join the queue this loop works through.
void PrintoutRescue::ask() {
    // A nested call from a dialog's event loop leaves the work to the outer loop, which also sees
    // anything queued meanwhile.
    if (asking_)
        return;
    asking_ = true;
    while (!refused_.empty()) {
        if (refused_.size() > 1) {
            // Many at once (a download onto a full disk): one message, no
            // question each; they are kept, retried, and asked about at the end.
            const std::string error = refused_.back().error;
            const std::size_t count = refused_.size();
            // Clearing the queue means none of these printouts is asked about one by one here.
            // With 5 queued, the message says 5 and shows only the newest error.
            refused_.clear();
            dialogs_.error(
                "VELKO", QString::fromUtf8("%1 Ausdrucke konnten nicht im Ordner \"%2\" "
                                           "gespeichert werden:\n%3\n\nSie gehen nicht verloren: "
                                           "VELKO behält sie und speichert sie, sobald der Ordner "
                                           "wieder beschreibbar ist.")
                             .arg(count)
                             .arg(folder(), QString::fromStdString(error)));
            continue;
        }
        const Refused r = refused_.front();
        refused_.pop_front();
        if (still_kept(r.id))
            ask_about(r);
    }
    asking_ = false;
}

void PrintoutRescue::ask_about(const Refused& r) {
    dialogs_.error(
        "VELKO",
        QString::fromUtf8(
            "Der Ausdruck konnte nicht als \"%1\" im Ordner \"%2\" gespeichert werden:\n%3\n\n"
            "Der Ausdruck geht nicht verloren. Bitte wählen Sie jetzt einen anderen Speicherort. "
            "Wenn Sie abbrechen, behält VELKO den Ausdruck und speichert ihn, sobald der Ordner "
            "wieder beschreibbar ist.")
            .arg(to_q(r.name), folder(), QString::fromStdString(r.error)));
    // An empty path means the user cancelled; the printout stays kept and the retry goes on.
    const QString path =
        dialogs_.save_file(QString::fromUtf8("Ausdruck speichern unter"), folder(), to_q(r.name));
    // The retry may have written it while the dialog was open.
    if (path.isEmpty() || !still_kept(r.id))
        return;
    const WriteResult w = store_.save_elsewhere(r.id, path_from_q(path));
    if (!w.ok)
        could_not_save(path.toStdString(), w.error);
    else if (tell)
        tell(QString::fromUtf8("Gespeichert unter %1").arg(path));
}

std::string PrintoutRescue::where_to_save(const std::string& name) {
    // A cancelled dialog gives an empty string, which the store reads as no path chosen.
    return dialogs_
        .save_file(QString::fromUtf8("Ungespeicherten Ausdruck speichern unter"), folder(),
                   to_q(name))
        .toStdString();
}

bool PrintoutRescue::lose(std::size_t count) {
    return dialogs_.confirm_loss(
        "VELKO", QString::fromUtf8("%1 Ausdruck(e) sind noch nicht gespeichert und gehen beim "
                                   "Beenden verloren. Trotzdem beenden?")
                     .arg(count));
}

void PrintoutRescue::could_not_save(const std::string& path, const std::string& error) {
    if (tell)
        tell(QString::fromUtf8("Auch unter %1 nicht gespeichert: %2")
                 .arg(QString::fromStdString(path), QString::fromStdString(error)));
    dialogs_.error("VELKO", QString::fromUtf8("Der Ausdruck konnte auch unter \"%1\" nicht "
                                              "gespeichert werden:\n%2\n\nVELKO behält ihn.")
                                .arg(QString::fromStdString(path), QString::fromStdString(error)));
}

}  // namespace velko
