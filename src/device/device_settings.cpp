/*
 * Sends the device's settings as chains of commands, each started from the previous command's
 * callback. Failures are gathered into result_ without stopping the chain. Writing the codes ends
 * by reading them back with "c" and comparing. Both writing the codes and resetting the base
 * settings finish with the card check before `finished_` runs.
 */
#include "device/device_settings.h"

#include <cstdio>
#include <utility>

namespace velko {
namespace {

constexpr const char* kReadBackError = "F E H L E R  beim Lesen der VDAI-Codes (c)";
constexpr const char* kWriteError = "F E H L E R  beim Schreiben der VDAI-Codes (IJKLMN)";
constexpr int kMarqueeDefault = 144;

// Empty when `from` is past the end, and substr shortens `n` at the end of the string.
std::string part(std::string_view s, std::size_t from, std::size_t n) {
    return from < s.size() ? std::string(s.substr(from, n)) : std::string();
}

}  // namespace

// Example: key "ABCDEFGH" gives "IABC", "JDEF", "K0GH". Options "XYZ" give "LXYZ", "M", "N0".
std::array<std::string, 6> code_commands(std::string_view key, std::string_view options) {
    return {"I" + part(key, 0, 3),     "J" + part(key, 3, 3),     "K0" + part(key, 6, 2),
            "L" + part(options, 0, 3), "M" + part(options, 3, 3), "N0" + part(options, 6, 2)};
}

std::string marquee_command(int value) {
    char hex[8];
    // Only the low byte is kept, so there are always two hex digits: 144 gives "C090", and 300
    // gives "C02C".
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(value) & 0xFF);
    return std::string("C0") + hex;
}

void DeviceSettings::write_codes(std::string key, std::string options, Finished done) {
    key_ = std::move(key);
    options_ = std::move(options);
    finished_ = std::move(done);
    result_ = {};
    view_.balken_zeigen();
    view_.balken_breite(0);
    write_next(0);
}

void DeviceSettings::write_next(std::size_t k) {
    const auto commands = code_commands(key_, options_);
    // After the six writes the values are read back. The bar stands at 6 of 7 at this point.
    if (k == commands.size()) {
        read_back();
        return;
    }
    link_.befehl_senden({commands[k]}, [this, k](const CommandResult& r) {
        // A failed write is recorded, but the next one is still sent.
        result_.note(r);
        link_.clear_answer();
        status_.balken_setzen(static_cast<double>(k + 1), 7);
        write_next(k + 1);
    });
}

void DeviceSettings::read_back() {
    link_.befehl_senden(
        {"c", 17, kReadBackError, {1, 16}, {1, 16}}, [this](const CommandResult& r) {
            result_.note(r);
            const std::string& a = link_.answer();
            // The answer's first 8 characters must equal the whole key, and the next 8 the whole
            // options. A key or options of any other length fails the compare.
            if (a.size() < 18 || a.compare(0, 8, key_) != 0 || a.compare(8, 8, options_) != 0) {
                view_.status_melden(kWriteError);
                result_.fail(kWriteError);
            }
            link_.clear_answer();
            status_.balken_setzen(6, 7);
            view_.balken_verbergen();
            check_card_and_finish();
        });
}

void DeviceSettings::reset_base_settings(Finished done) {
    finished_ = std::move(done);
    result_ = {};
    view_.balken_zeigen();
    view_.balken_breite(0);
    reset_step(0);
}

void DeviceSettings::reset_step(int k) {
    static const char* const commands[] = {"A07E", "B030", "C090"};
    if (k < 3) {
        link_.befehl_senden({commands[k]}, [this, k](const CommandResult& r) {
            result_.note(r);
            // Steps 0 and 1 move the bar to 1/3 and 2/3. The final step sets 3/3.
            if (k < 2)
                status_.balken_setzen(k + 1, 3);
            reset_step(k + 1);
        });
        return;
    }
    // While lauftext_bereit is false, marquee() only calls its done, so showing 144 sends nothing
    // back. 144 is the speed "C090" just sent.
    state_.lauftext_bereit = false;
    view_.marquee_from_device(kMarqueeDefault);
    state_.lauftext_bereit = true;
    link_.clear_answer();
    status_.balken_setzen(3, 3);
    view_.balken_verbergen();
    check_card_and_finish();
}

// Both writes end with the card check, whose failure counts as theirs.
void DeviceSettings::check_card_and_finish() {
    status_.mmc_status_pruefen(TransferCommand::none, [this](const OperationResult& card) {
        result_.then(card);
        if (Finished d = std::exchange(finished_, nullptr))
            d(OperationResult(result_));
    });
}

void DeviceSettings::marquee(int value, Done done) {
    if (!state_.lauftext_bereit) {
        done();
        return;
    }
    done_ = std::move(done);
    // The outcome is ignored. done_ runs however the command ended.
    link_.befehl_senden({marquee_command(value)}, [this](const CommandResult&) {
        link_.clear_answer();
        if (Done d = std::exchange(done_, nullptr))
            d();
    });
}

void DeviceSettings::test_command(std::string text, std::function<void(const std::string&)> shown,
                                  Done done) {
    done_ = std::move(done);
    link_.befehl_senden({std::move(text)}, [this, shown = std::move(shown)](const CommandResult&) {
        // `shown` gets whatever is in the answer buffer, including after failed tries.
        shown(link_.answer());
        link_.clear_answer();
        if (Done d = std::exchange(done_, nullptr))
            d();
    });
}

}  // namespace velko
