// The questions and waits before the program ends.
#include "app/program_end.h"

#include <utility>

#include "app/status_texts.h"
#include "device/stream_storing.h"
#include "platform/qt_text.h"

namespace velko {

bool ProgramEnd::ready(const std::function<void()>& again) {
    return transfer_before_end(again) && p_.store.resolve_before_end(p_.rescue) &&
           journal_before_end(again);
}

void ProgramEnd::say(const QString& text) const {
    if (tell)
        tell(text);
}

void ProgramEnd::journal_failed() {
    if (auto then = std::exchange(after_journal_, nullptr))
        then();
}

bool ProgramEnd::transfer_before_end(std::function<void()> again) {
    DeviceTransfers& t = p_.tolvaris.transfers;
    if (t.storing()) {
        if (t.ending_after_storing())
            return false;
        // Staying is the default; a storing that ends while the question is
        // open closes it, and the answer no longer counts.
        const auto& p = t.storing_progress();
        bool over = false;
        t.storing_over = [this, &over] {
            over = true;
            p_.dialogs.close_question();
        };
        const bool end =
            p_.dialogs.confirm_loss("VELKO", to_q(storing_end_question(p.stored, p.total)));
        t.storing_over = nullptr;
        // Over meanwhile: the status line says how it ended, and VELKO stays.
        if (end && !over)
            t.end_after_storing(std::move(again));
        return false;
    }
    const bool device_stream =
        t.download_running() || t.reconstruction_running() || p_.tolvaris.jobs.held();
    if (!p_.receive.transfer_open() && !device_stream)
        return true;
    if (!p_.dialogs.ok_cancel(
            "VELKO", QString::fromUtf8("Eine Übertragung läuft noch. Wenn Sie jetzt beenden, "
                                       "speichert VELKO, was bisher angekommen ist, als "
                                       "unvollständigen Ausdruck.\n\nTrotzdem beenden?")))
        return false;
    p_.receive.end_transfer_now();
    // A device's stream that arrived so far is now being stored: as said,
    // it is stored before the end.
    if (t.storing()) {
        t.end_after_storing(std::move(again), false);
        return false;
    }
    return true;
}

bool ProgramEnd::journal_before_end(std::function<void()> again) {
    p_.adoption.stop();
    p_.record_controls.cancel_check();
    JournalWriter& w = p_.record.writer();
    if (w.idle())
        return true;
    if (w.last_error().empty()) {
        // Written in a moment (or the lock of another PC is waited for).
        if (!after_journal_) {
            say(status_texts::journal_ending());
            w.when_written([this] {
                if (auto then = std::exchange(after_journal_, nullptr))
                    then();
            });
        }
        after_journal_ = std::move(again);
        return false;
    }
    after_journal_ = nullptr;
    if (!p_.dialogs.confirm_loss(
            "VELKO",
            QString::fromUtf8(
                "Das Archivjournal kann nicht geschrieben werden (%1).\n\n%2 Einträge fehlen "
                "darin; die Ausdrucke selbst sind gespeichert. Wenn Sie jetzt beenden, fehlen "
                "diese Einträge im Journal, und „Archiv prüfen“ meldet ihre Dateien als "
                "unbekannt.\n\nTrotzdem beenden?")
                .arg(from_system_message(w.last_error()))
                .arg(w.waiting())))
        return false;
    w.drop_waiting();
    return true;
}

void ProgramEnd::save_settings() {
    std::string error;
    if (!p_.ini.ini_schreiben(&error)) {
        p_.dialogs.error(
            "VELKO",
            QString::fromUtf8("Die Einstellungen konnten nicht gespeichert werden:\n%1\n\n"
                              "Das Programm wird trotzdem beendet; beim nächsten Start gelten "
                              "die zuletzt gespeicherten Einstellungen.")
                .arg(from_utf8(error)));
    }
}

// The close box saves nothing by itself, as it always did; but what the user
// changed is not dropped without a word.
bool ProgramEnd::settings_before_close() {
    if (!p_.ini.changed_since_saved())
        return true;
    switch (p_.dialogs.yes_no_cancel(
        "VELKO", QString::fromUtf8("Die Einstellungen oder Suchbegriffe wurden geändert.\n\n"
                                   "Sollen die Änderungen gespeichert werden?"))) {
        case Dialogs::Answer::yes:
            save_settings();
            return true;
        case Dialogs::Answer::no:
            return true;
        case Dialogs::Answer::cancel:
            return false;
    }
    return false;
}

}  // namespace velko
