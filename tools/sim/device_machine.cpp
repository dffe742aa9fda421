/*
 * Simulates the read-out device on the PC's line. Characters build CR-ended commands, which get
 * status answers, streams of the store file or whole card image, a delayed read of the gaming
 * machine, deletion or setting changes. Output is queued as segments that may be paced at
 * kDeviceBaud and are released byte by byte as their stop bits come due. Configurable faults can
 * spoil answers, cut streams, change the attention echo, or make the device vanish some time after
 * the PC first writes. Only "S", the attention character and the reset character reach a device
 * that is streaming.
 */
#include "sim/device_machine.h"

#include <algorithm>
#include <utility>

namespace velko::sim {
namespace {

constexpr char kAttention = '\xE4';  // "ä"
constexpr char kReset = '\xDF';      // "ß"
constexpr char kCr = '\r';
constexpr std::size_t kMaxCommand = 32;
constexpr std::int64_t kCommandGapMs = 1000;  // the PC types a character every 50-100 ms
constexpr std::int64_t kEchoDelayMs = 1;
// "x" has a field for each code as the PC labels them, "00" to "59": unknown
// commands count under "58", as the error-text file names that code.
constexpr std::size_t kUnknownCommandField = 58;
constexpr int kKeyRefused = 0x37;

bool is_m1(std::uint8_t code) {
    return code >= 0x01 && code <= 0x34;
}

bool is_m2(std::uint8_t code) {
    return code >= 0x35 && code <= 0x59;
}

std::string fixed(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

}  // namespace

DeviceMachine::DeviceMachine(DeviceConfig config)
    : config_(std::move(config)),
      key_code_(fixed(config_.key_code, 8)),
      options_(fixed(config_.options, 8)),
      settings_{config_.setting_a, config_.setting_b, config_.setting_c,
                config_.setting_d.value_or(0)},
      has_d_(config_.setting_d.has_value()),
      status_(config_.card_status),
      error_counts_(config_.error_counts),
      garbage_(config_.garbage_seed) {
    // fault_left_ runs parallel to faults.answers by index and holds each rule's remaining uses.
    for (const AnswerFaultRule& r : config_.faults.answers) fault_left_.push_back(r.times);
    store_.set_code(key_code_, options_);
    store_.set_readouts(config_.earlier_readouts);
    // These printouts are added and then deleted before the live ones are added, so they count
    // under deleted and not under printouts.
    for (int i = 0; i < config_.deleted_printouts; ++i) store_.add(next_printout(true).text);
    store_.delete_all();
    for (int i = 0; i < config_.printouts; ++i) store_.add(next_printout(true).text);
}

// Printouts for the card are 7-bit text: the store has no byte for "ü" or "ö"
// (see storable_text), and the machines it reads print without them.
Printout DeviceMachine::next_printout(bool for_card) {
    PrintoutRecipe recipe = config_.printout;
    // Card printouts are always 7-bit, while a direct read keeps the recipe's setting. The seed
    // and printout number move on with every printout generated.
    recipe.ascii_only = recipe.ascii_only || for_card;
    recipe.seed += static_cast<std::uint32_t>(generated_);
    if (recipe.printout_no > 0)
        recipe.printout_no += generated_;
    recipe.options = options_;
    ++generated_;
    return generate_printout(recipe);
}

std::uint8_t DeviceMachine::setting(char which) const {
    return which >= 'A' && which <= 'D' ? settings_[which - 'A'] : 0;
}

bool DeviceMachine::busy() const {
    // Only a pending read-out or a queued stream segment counts. Plain answers do not make the
    // device busy.
    return readout_at_.has_value() ||
           std::any_of(queue_.begin(), queue_.end(), [](const Segment& s) { return s.stream; });
}

void DeviceMachine::count_error(std::size_t field) {
    // Stops at 0xFF, since each counter is a single hex pair in the "x" answer.
    if (error_counts_[field] < 0xFF)
        ++error_counts_[field];
}

// ---- output

// When the stop bit of byte n (from 1) of a segment is out: rounded up, so
// that due_count() at that moment counts it.
std::int64_t DeviceMachine::byte_out_us(const Segment& s, std::size_t n) const {
    // Unpaced, all bytes of a segment are out the moment it starts.
    if (!config_.paced)
        return s.start_us;
    // Rounds up, while due_count rounds down, so at the returned microsecond due_count includes
    // byte n and never earlier.
    return s.start_us + (static_cast<std::int64_t>(n) * 10'000'000 + kDeviceBaud - 1) / kDeviceBaud;
}

void DeviceMachine::queue(std::string bytes, std::int64_t at_ms, bool stream, int printouts) {
    if (bytes.empty())
        return;
    Segment s;
    // A segment starts no earlier than the end of the one queued before it, so segments never
    // overlap on the line.
    s.start_us = std::max(at_ms * 1000, line_free_us_);
    s.stream = stream;
    s.printouts = printouts;
    s.bytes = std::move(bytes);
    line_free_us_ = end_us(s);
    queue_.push_back(std::move(s));
}

// How many bytes of a segment are out by now: each when its stop bit is.
std::size_t DeviceMachine::due_count(const Segment& s, std::int64_t now) const {
    const std::int64_t elapsed_us = now * 1000 - s.start_us;
    // A segment that has not started yet has nothing out.
    if (elapsed_us < 0)
        return 0;
    if (!config_.paced)
        return s.bytes.size();
    const std::int64_t n = elapsed_us * kDeviceBaud / 10'000'000;
    return std::min(s.bytes.size(), static_cast<std::size_t>(n));
}

// Appends the bytes due by now, segment by segment. It stops inside the first segment that is not
// fully out. A finished stream segment adds its printouts to the finished count.
void DeviceMachine::release(std::int64_t now, std::string& out) {
    while (!queue_.empty()) {
        Segment& s = queue_.front();
        const std::size_t due = due_count(s, now);
        if (due > s.taken) {
            out.append(s.bytes, s.taken, due - s.taken);
            s.taken = due;
        }
        if (s.taken < s.bytes.size())
            return;
        if (s.stream) {
            printouts_finished_ += s.printouts;
            log("stream sent: " + std::to_string(s.bytes.size()) + " bytes");
        }
        queue_.pop_front();
    }
}

void DeviceMachine::drop_output() {
    queue_.clear();
    line_free_us_ = 0;
}

void DeviceMachine::vanish() {
    if (vanished_)
        return;
    vanished_ = true;
    drop_output();
    readout_at_.reset();
    command_.clear();
    log("the device is gone");
}

std::string DeviceMachine::take_output_due(std::int64_t now) {
    if (vanished_)
        return {};
    // What was on the line before the device went away still arrives.
    const std::int64_t until = vanish_at_ ? std::min(now, *vanish_at_) : now;
    if (readout_at_ && *readout_at_ <= until)
        finish_readout(*readout_at_);
    std::string out;
    release(until, out);
    sent_ += out;
    if (vanish_at_ && *vanish_at_ <= now)
        vanish();
    return out;
}

std::optional<std::int64_t> DeviceMachine::next_event_ms() const {
    if (vanished_)
        return std::nullopt;
    std::optional<std::int64_t> next;
    auto consider = [&](std::optional<std::int64_t> t) {
        if (t && (!next || *t < *next))
            next = t;
    };
    if (!queue_.empty()) {
        const Segment& s = queue_.front();
        // The next event is when the front segment's next byte is fully out, rounded up to whole
        // milliseconds.
        consider((byte_out_us(s, s.taken + 1) + 999) / 1000);
    }
    consider(readout_at_);
    consider(vanish_at_);
    return next;
}

// ---- input

void DeviceMachine::on_bytes_from_pc(std::string_view bytes, std::int64_t now) {
    // The vanishing timer starts with the PC's first bytes and is never moved by later ones.
    if (!vanish_at_ && config_.faults.vanish_after_ms)
        vanish_at_ = now + *config_.faults.vanish_after_ms;
    if (vanished_ || (vanish_at_ && *vanish_at_ <= now))
        return;
    for (char c : bytes) on_byte(c, now);
}

void DeviceMachine::on_byte(char c, std::int64_t now) {
    if (c == kAttention) {
        switch (config_.faults.echo) {
            case EchoFault::none:
                // The attention echo is a plain answer, not a stream, so it does not make the
                // device busy.
                queue(std::string(1, kAttention), now + kEchoDelayMs, false);
                break;
            case EchoFault::noisy:
                queue(std::string(">") + kAttention, now + kEchoDelayMs, false);
                break;
            case EchoFault::silent:
                log("attention character not echoed (fault)");
                break;
        }
        // The attention character starts a new command, throwing away any half-typed one.
        command_.clear();
        return;
    }
    if (c == kReset) {
        // A reset drops every queued answer and stream and any pending read-out, but counts a
        // stopped stream only when the device was busy.
        if (busy())
            ++streams_stopped_;
        drop_output();
        readout_at_.reset();
        command_.clear();
        log("link reset");
        return;
    }
    // More than kCommandGapMs between characters drops the half-typed command before this
    // character is read.
    if (!command_.empty() && now - last_char_ms_ > kCommandGapMs) {
        log("unfinished command \"" + command_ + "\" forgotten");
        command_.clear();
    }
    last_char_ms_ = now;
    // An "S" that would start a command stops streams instead, so no command begins with a capital
    // S.
    if (c == 'S' && command_.empty()) {
        stop_streams(now);  // a CR may follow: it ends an empty command
        return;
    }
    // While streaming only a CR gets through, and it then ends an empty or already-typed command.
    if (busy() && c != kCr)
        return;  // a device busy streaming hears only "S", "ä" and "ß"
    if (c == '\n')
        return;
    if (c != kCr) {
        if (command_.size() < kMaxCommand)
            command_ += c;
        else
            command_ = std::string(kMaxCommand + 1, '?');  // stays unknown
        return;
    }
    const std::string command = std::exchange(command_, {});
    if (command.empty())
        return;
    on_command(command, now);
}

void DeviceMachine::stop_streams(std::int64_t now) {
    bool stopped = readout_at_.has_value();
    readout_at_.reset();
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (!it->stream) {
            ++it;
            continue;
        }
        stopped = true;
        // Bytes already on the line arrive; the rest is never sent.
        it->bytes.resize(std::max(it->taken, due_count(*it, now)));
        // A stopped stream delivers no complete printout, so nothing is added to the finished
        // count.
        it->printouts = 0;
        if (it->bytes.size() == it->taken) {
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    // The line is free once the remaining queue ends, or at once when nothing is left.
    line_free_us_ = queue_.empty() ? 0 : end_us(queue_.back());
    if (stopped) {
        ++streams_stopped_;
        log("stream stopped");
    }
}

void DeviceMachine::on_command(const std::string& command, std::int64_t now) {
    commands_.push_back(command);
    log("command \"" + command + "\"");
    // Every answer and stream waits answer_delay_ms. "a" instead uses now, because start_readout
    // adds its own delay.
    const std::int64_t at = now + config_.answer_delay_ms;
    if (command.size() == 1 && std::string_view("iexcrm").find(command[0]) != std::string::npos) {
        answer(command, at);
    } else if (command == "d") {
        // Card status codes 0x01 to 0x34 mean no card can be read; codes 0x35 to 0x59 are errors
        // that "w001" acknowledges.
        if (is_m1(status_))
            return log("no card to read: \"d\" ignored");
        start_stream(store_.stream(), static_cast<int>(store_.printouts().size()), at,
                     "store file");
    } else if (command == "s002") {
        if (is_m1(status_))
            return log("no card to read: \"s002\" ignored");
        start_stream(store_.card_image(capacity()), 0, at, "whole card");
    } else if (command == "a") {
        start_readout(now);
    } else if (command == "l001") {
        if (is_m1(status_))
            return log("no card: nothing deleted");
        store_.delete_all();
        log("printouts deleted");
    } else if (command == "w001") {
        if (is_m2(status_)) {
            log("card error " + hex_text(status_, 2) + " acknowledged");
            status_ = 0x00;
        }
    } else if (!apply_setting(command)) {
        count_error(kUnknownCommandField);
        log("unknown command: no answer");
    }
}

// Four-character commands. "I" and "J" write three characters at positions 0 and 3 of the key
// code, "L" and "M" do the same for the options, and "K" and "N" write two at position 6 after a
// '0'. "A" to "D" take '0' and two hex digits. With key "13572468", "J999" gives "13599968" and
// "A0FF" sets A to 0xFF.
bool DeviceMachine::apply_setting(const std::string& command) {
    if (command.size() != 4)
        return false;
    const std::string tail = command.substr(1);
    auto code_part = [&](std::string& target, std::size_t at, std::string_view part) {
        target.replace(at, part.size(), part);
        // The store gets the new key code and options after every change.
        store_.set_code(key_code_, options_);
    };
    switch (command[0]) {
        case 'I':
            code_part(key_code_, 0, tail);
            return true;
        case 'J':
            code_part(key_code_, 3, tail);
            return true;
        case 'L':
            code_part(options_, 0, tail);
            return true;
        case 'M':
            code_part(options_, 3, tail);
            return true;
        case 'K':
        case 'N':
            if (tail[0] != '0')
                return false;
            code_part(command[0] == 'K' ? key_code_ : options_, 6, tail.substr(1));
            return true;
        case 'A':
        case 'B':
        case 'C':
        case 'D': {
            const int hi = hex_digit(tail[1]), lo = hex_digit(tail[2]);
            if (tail[0] != '0' || hi < 0 || lo < 0)
                return false;
            settings_[command[0] - 'A'] = static_cast<std::uint8_t>(hi * 16 + lo);
            if (command[0] == 'D')
                has_d_ = true;
            return true;
        }
        default:
            return false;
    }
}

DeviceStatus DeviceMachine::status() const {
    DeviceStatus s;
    s.version = config_.version;
    s.key_code = key_code_;
    s.options = options_;
    std::copy(std::begin(settings_), std::end(settings_), s.settings.begin());
    s.has_setting_d = has_d_;
    s.error_counts = error_counts_;
    s.card_status = status_;
    s.card_error = config_.card_error;
    s.printouts = static_cast<long long>(store_.printouts().size());
    s.deleted = static_cast<long long>(store_.deleted().size());
    s.readouts = store_.readouts();
    s.battery_percent = config_.battery_percent;
    s.file_size = store_.file_size();
    s.card = config_.card;
    return s;
}

void DeviceMachine::answer(const std::string& command, std::int64_t at) {
    // The answer is built from a fresh snapshot, so it shows counts as they are when the command
    // is read.
    std::string a = spoiled(command[0], status_answer(command, status()));
    if (!a.empty())
        queue(std::move(a), at, false);
}

// Applies every rule for this command in configuration order. A rule with a positive times is used
// that many times and then skipped; a rule with zero or less applies every time. Silence returns
// empty at once, so later rules are not applied.
std::string DeviceMachine::spoiled(char command, std::string a) {
    for (std::size_t i = 0; i < config_.faults.answers.size(); ++i) {
        const AnswerFaultRule& rule = config_.faults.answers[i];
        if (rule.command != command)
            continue;
        if (rule.times > 0) {
            if (fault_left_[i] <= 0)
                continue;
            --fault_left_[i];
        }
        switch (rule.fault) {
            case AnswerFault::wrong_checksum:
                // Adds one to the last two hex digits, with wrap-around: "FF" becomes "00" and a
                // non-hex digit counts as 0. The "i" answer and answers shorter than 2 characters
                // stay unchanged.
                if (command != 'i' && a.size() >= 2) {
                    const int v = std::max(hex_digit(a[a.size() - 2]), 0) * 16 +
                                  std::max(hex_digit(a.back()), 0);
                    a.replace(a.size() - 2, 2, hex_text((v + 1) % 256, 2));
                }
                log(std::string("answer to \"") + command + "\": wrong checksum (fault)");
                break;
            case AnswerFault::silence:
                log(std::string("answer to \"") + command + "\" withheld (fault)");
                return {};
            case AnswerFault::garbage:
                // Every character becomes a printable one from 0x21 to 0x7E, drawn from garbage_.
                for (char& ch : a) ch = static_cast<char>(0x21 + garbage_() % (0x7F - 0x21));
                log(std::string("answer to \"") + command + "\": garbage (fault)");
                break;
            case AnswerFault::length:
                // Pads with '0' or truncates to the rule's length.
                a.resize(rule.length, '0');
                log(std::string("answer to \"") + command + "\": " + std::to_string(rule.length) +
                    " characters (fault)");
                break;
        }
    }
    return a;
}

// ---- streams

void DeviceMachine::start_stream(std::string bytes, int printouts, std::int64_t at,
                                 const std::string& what) {
    const std::size_t cut = config_.faults.cut_stream_after;
    if (cut > 0 && bytes.size() > cut) {
        bytes.resize(cut);
        // A cut stream delivers no complete printout, so none count as finished.
        printouts = 0;
        log(what + ": cut off after " + std::to_string(cut) + " bytes (fault)");
    }
    log(what + ": " + std::to_string(bytes.size()) + " bytes");
    queue(std::move(bytes), at, true, printouts);
}

void DeviceMachine::start_readout(std::int64_t now) {
    readout_at_ = now + config_.readout_delay_ms;
    log("reading the gaming machine");
}

void DeviceMachine::finish_readout(std::int64_t at) {
    readout_at_.reset();
    // The key code must match the machine's key, padded the same way. A mismatch leaves card
    // status 0x37 and streams an error text in place of the printout.
    if (key_code_ != fixed(config_.machine_key_code, 8)) {
        status_ = kKeyRefused;
        start_stream(std::string("FEHLER 37") + kEot, 0, at, "key code refused by the machine");
        return;
    }
    // The read printout is streamed directly and not stored on the card, but the read-out is
    // counted.
    last_ = next_printout(false);
    store_.count_readout();
    start_stream(last_.text + kEot, 1, at, "printout of the gaming machine");
}

void DeviceMachine::trigger_printout(std::int64_t) {
    // The stored printout is 7-bit and sent nowhere. Only the store changes, and the next "d"
    // stream includes it.
    if (is_m1(status_)) {
        log("no card: the printout is not stored");
        return;
    }
    last_ = next_printout(true);
    store_.add(last_.text);
    log("a gaming machine read: printout " + std::to_string(store_.printouts().size()) +
        " on the card");
}

}  // namespace velko::sim
