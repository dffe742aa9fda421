/*
 * Runs the status query as a chain of six commands. Each callback parses the answer into log lines
 * and figures, moves the progress bar and starts the next step. The chain ends with the card
 * check, whose result is merged into the query's. fehler_ and query_result_ carry the query's
 * state across steps; check_fehler_ and check_result_ carry the card check's. The check is also
 * started on its own, from DeviceSettings, so it keeps its state apart. Each chain's `Finished` is
 * run once through run().
 */
#include "device/device_status.h"

#include <utility>

#include "device/status_report.h"

namespace velko {
namespace {

constexpr const char* kCodesError =
    "F E H L E R  beim Einlesen SPG-Schl\xFCsselcodes/Steuerflags (c)";
constexpr const char* kCardError = "F E H L E R  beim Einlesen des MMC-Status (r)";
constexpr const char* kCardInfoError = "F E H L E R  beim Einlesen des MMC-/FAT16-Infos (m)";
constexpr const char* kCardUnreadable = "Kartenstatus nicht lesbar";

// Exchanged out before the call, so a callback that starts a new query or check keeps its own
// continuation.
void run(Finished& done, OperationResult result) {
    if (Finished d = std::exchange(done, nullptr))
        d(result);
}

}  // namespace

void DeviceStatus::balken_setzen(double schritt, double gesamt) {
    if (gesamt <= 0)
        return;
    view_.balken_breite(bar_width_twips(schritt, gesamt));
}

void DeviceStatus::took(const CommandResult& r) {
    // Example: after "e" set the flag, an answered "x" clears it again, while a not_connected "x"
    // leaves it true.
    fehler_ = fehler_after(fehler_, r.outcome);
    query_result_.note(r);
}

void DeviceStatus::check_took(const CommandResult& r) {
    check_fehler_ = fehler_after(check_fehler_, r.outcome);
    check_result_.note(r);
}

void DeviceStatus::status_abfragen(Finished done) {
    query_done_ = std::move(done);
    query_result_ = {};
    // The flag is reset only here, at the start of a query.
    fehler_ = false;
    view_.tabs_enabled(false);
    view_.balken_zeigen();
    view_.balken_breite(0);
    view_.status_melden(" ");
    // "i" has no expected length, so its answer is used as it comes. A line is logged only when
    // version_line yields one.
    link_.befehl_senden({"i"}, [this](const CommandResult& r) {
        took(r);
        if (auto line = version_line(link_.answer()))
            view_.status_melden(*line);
        link_.clear_answer();
        balken_setzen(1, 5);
        view_.status_melden(" ");
        query_settings();
    });
}

void DeviceStatus::query_settings() {
    link_.befehl_senden({"e", 0, kSettingsError}, [this](const CommandResult& r) {
        took(r);
        const SettingsReport e = read_settings_answer(link_.answer());
        if (!e.ok) {
            // Set by hand after took(), because a length-0 command is not verified and an
            // unreadable settings answer would otherwise count as answered.
            fehler_ = true;
            view_.status_melden(kSettingsError);
            query_result_.fail(kSettingsError);
        } else {
            if (e.marquee) {
                // Shown, not sent back to the device.
                state_.lauftext_bereit = false;
                view_.marquee_from_device(*e.marquee);
                state_.lauftext_bereit = true;
            }
            view_.status_melden(e.line);
        }
        link_.clear_answer();
        balken_setzen(2, 5);
        view_.status_melden(" ");
        query_error_fields();
    });
}

void DeviceStatus::query_error_fields() {
    link_.befehl_senden({"x"}, [this](const CommandResult& r) {
        took(r);
        // took() has just applied the outcome of "x", so this skips only when "x" failed, or when
        // there was no connection and the flag was already set.
        if (!fehler_)
            for (const std::string& line : error_field_lines(link_.answer()))
                view_.status_melden(line);
        link_.clear_answer();
        balken_setzen(3, 5);
        view_.status_melden(" ");
        query_codes();
    });
}

void DeviceStatus::query_codes() {
    // 17 characters with both ranges 1 to 16, the same frame DeviceSettings uses to read the codes
    // back.
    link_.befehl_senden({"c", 17, kCodesError, {1, 16}, {1, 16}}, [this](const CommandResult& r) {
        took(r);
        if (!fehler_) {
            const CodesReport c = read_codes_answer(link_.answer());
            view_.status_melden(c.line);
            view_.option_letters_from_device(c.codebuchstaben);
        }
        link_.clear_answer();
        balken_setzen(4, 5);
        view_.status_melden(" ");
        query_card();
    });
}

void DeviceStatus::query_card() {
    // "r" is sent twice per query: here for the figures and labels, and again in the closing card
    // check.
    link_.befehl_senden({"r", 23, kCardError}, [this](const CommandResult& result) {
        took(result);
        if (!fehler_) {
            const CardReport r = read_card_answer(link_.answer());
            // Only the printout count goes to state_ here. File size and card capacity come from
            // "m".
            state_.ausdruckanzahl = r.ausdruckanzahl;
            for (const std::string& line : r.lines) view_.status_melden(line);
            view_.printout_labels(r.printouts_label, r.memory_label);
        }
        link_.clear_answer();
        balken_setzen(5, 5);
        query_card_info();
    });
}

void DeviceStatus::query_card_info() {
    link_.befehl_senden({"m", 73, kCardInfoError, {1, 24}, {1, 24}},
                        [this](const CommandResult& r) {
                            took(r);
                            if (!fehler_) {
                                const CardInfoReport m = read_card_info_answer(link_.answer());
                                state_.dateigroesse = m.dateigroesse;
                                state_.speicherplatz = m.speicherplatz;
                                for (const std::string& line : m.lines) view_.status_melden(line);
                            }
                            query_done();
                        });
}

void DeviceStatus::query_done() {
    link_.clear_answer();
    balken_setzen(5, 5);
    view_.balken_verbergen();
    // Tabs are turned back on only after the card check, so they stay off for the whole query.
    mmc_status_pruefen(TransferCommand::none, [this](const OperationResult& card) {
        view_.tabs_enabled(true);
        query_result_.then(card);
        run(query_done_, query_result_);
    });
}

void DeviceStatus::mmc_status_pruefen(TransferCommand modus, Finished done) {
    modus_ = modus;
    check_done_ = std::move(done);
    // The check's own flag and result are reset here, so a check run inside a query leaves fehler_
    // alone.
    check_fehler_ = false;
    check_result_ = {};
    link_.befehl_senden({"r", 23, kCardError}, [this](const CommandResult& r) {
        check_took(r);
        after_card_check();
    });
}

void DeviceStatus::after_card_check() {
    // Copied before clear_answer empties the buffer that answer() refers to.
    const std::string answer = link_.answer();
    link_.clear_answer();
    // Without a connection the check ends with its recorded result and leaves the label untouched.
    if (!link_.verbunden) {
        run(check_done_, check_result_);
        return;
    }
    if (check_fehler_) {
        // An unread status is no ready card: the label says it could not be read.
        view_.error_label(kCardUnreadable, kRed);
        run(check_done_, check_result_);
        return;
    }
    const CardStatus st = card_status(answer, fehlertexte_);
    view_.error_label(st.text, st.colour);
    if (st.card_class == CardClass::m1) {
        view_.show_device_tab();
        run(check_done_, check_result_);
        return;
    }
    if (st.card_class == CardClass::ready) {
        run(check_done_, check_result_);
        return;
    }
    // Reached for every class other than M1 and ready. The message is shown only when a transfer
    // command was given.
    link_.befehl_senden({"w001"}, [this](const CommandResult& r) {
        check_took(r);
        link_.clear_answer();
        if (modus_ != TransferCommand::none)
            view_.m2_message();
        view_.show_device_tab();
        run(check_done_, check_result_);
    });
}

}  // namespace velko
