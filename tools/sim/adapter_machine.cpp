/*
 * Simulates the read-out adapter as a state machine on bytes and milliseconds. Bytes from the PC
 * go, by line speed, to the 9600 command parser or the 4800 dialog echo, and every reply goes
 * through schedule onto a queue of single bytes ordered by due time. take_output_due releases the
 * bytes that are due and ends a burst printout once the queue drains. run_timeouts, which both
 * on_bytes_from_pc and take_output_due call first, starts a pending unasked printout and abandons
 * any handshake or block transfer whose deadline has passed. phase_ decides which bytes are heard
 * at all, and give_up returns it to idle.
 */
#include "sim/adapter_machine.h"

#include <algorithm>

namespace velko::sim {
namespace {

constexpr char kSoh = 0x01, kEnq = 0x05, kLf = 0x0A, kSyn = 0x16, kEsc = 0x1B;
constexpr std::string_view kDialog = "OK\rOK\r*ZEIT*:19720514081530\rOK\rEINSAT\r";
constexpr std::string_view kDialogEnd = "EINSAT\r\x11";
// Longest command frame body, with ESC and LF not counted; one more byte drops the frame.
constexpr std::size_t kMaxFrame = 64;
constexpr std::int64_t kHandshakeDelayMs = 20;  // SYN after the SOH reply, printout after the echo
constexpr std::int64_t kBlockDelayMs = 5;       // 4800: next block after "@"

}  // namespace

AdapterMachine::AdapterMachine(AdapterConfig config)
    : config_(std::move(config)), plugged_in_(config_.plugged_in_at_start) {}

void AdapterMachine::drop_output() {
    queue_.clear();
    line_free_us_ = 0;
}

// Appends bytes to the queue no earlier than earliest_ms and never before the line is free. Due
// times therefore never decrease, which lets take_output_due stop at the first byte that is not
// due and lets next_event_ms look only at the front.
void AdapterMachine::schedule(std::string_view bytes, std::int64_t earliest_ms) {
    // Ten bits per character. At 9600 this is 10,000,000 / 9600 = 1041 µs after integer division,
    // and at 110 it is 90909 µs. The max guards against a zero or negative speed.
    const std::int64_t char_us = 10'000'000 / std::max(config_.speed, 1);
    std::int64_t at_us = std::max(earliest_ms * 1000, line_free_us_);
    for (char c : bytes) {
        // Unpaced, every byte of the call shares one due time, since at_us never advances.
        if (config_.paced)
            at_us += char_us;  // due when its stop bit is out
        // Rounded up to whole milliseconds: a byte finishing at 1041 µs becomes due at 2 ms, so it
        // is never released before its stop bit.
        const std::int64_t due = (at_us + 999) / 1000;
        queue_.push_back({due, c});
    }
    // Kept in microseconds even when unpaced, so a later call with an earlier earliest_ms still
    // queues behind these bytes.
    line_free_us_ = at_us;
}

std::int64_t AdapterMachine::queue_end_ms(std::int64_t now) const {
    // The moment the last queued byte is due, or now if that is later or nothing is queued.
    // Deadlines and burst gaps are measured from it.
    return queue_.empty() ? now : std::max(now, queue_.back().due_ms);
}

// Builds the recipe for the next printout. Each printout started so far shifts the seed by one,
// and the printout number too if one is set, so repeated read-outs differ. The options of the last
// accepted command replace the configured ones, and 110 baud forces plain ASCII.
Printout AdapterMachine::next_printout() {
    PrintoutRecipe recipe = config_.printout;
    recipe.seed += static_cast<std::uint32_t>(started_);
    if (recipe.printout_no > 0)
        recipe.printout_no += started_;
    if (!last_options_.empty())
        recipe.options = last_options_;
    if (config_.speed == 110)
        recipe.ascii_only = true;
    return generate_printout(recipe);
}

void AdapterMachine::start_printout(std::int64_t at) {
    // Generated before started_ is incremented, so the first printout uses the configured seed
    // unchanged.
    last_ = next_printout();
    ++started_;
    deadline_.reset();
    log("printout " + std::to_string(started_) + ": " + std::to_string(last_.text.size()) +
        " bytes");
    // At 4800 the text is only cut into blocks here; on_ack sends each one.
    if (config_.speed == 4800 && phase_ == Phase::await_ack) {
        // Acknowledged transfer: one block now and one after each "@".
        blocks_.clear();
        for (std::size_t i = 0; i < last_.text.size(); i += config_.block_size)
            blocks_.push_back(last_.text.substr(i, config_.block_size));
        // Reversed so that back() is always the next block in text order and pop_back removes it
        // cheaply.
        std::reverse(blocks_.begin(), blocks_.end());
        // The PC must send its "@" within reply_timeout_ms after everything already queued has
        // gone out.
        deadline_ = queue_end_ms(at) + config_.reply_timeout_ms;
        return;
    }
    phase_ = Phase::sending;
    const std::size_t burst = std::max<std::size_t>(config_.burst_size, 1);
    std::int64_t t = at;
    // Each burst is queued at t. The next one waits until the queue is empty plus burst_pause_ms.
    // With a burst size of 64, 150 bytes go out as 64, 64 and 22.
    for (std::size_t i = 0; i < last_.text.size(); i += burst) {
        schedule(std::string_view(last_.text).substr(i, burst), t);
        t = queue_end_ms(at) + config_.burst_pause_ms;
    }
}

// Returns to idle and drops any partial reply, remaining blocks and the deadline. Queued output is
// kept and still goes out.
void AdapterMachine::give_up(const std::string& why) {
    log(why);
    phase_ = Phase::idle;
    blocks_.clear();
    reply_.clear();
    deadline_.reset();
}

void AdapterMachine::on_bytes_from_pc(std::string_view bytes, std::int64_t now) {
    // Timeouts run first, so a deadline that passed before these bytes arrived takes effect before
    // they are read.
    run_timeouts(now);
    if (!plugged_in_ || !dtr_)
        return;
    for (char c : bytes) {
        if (config_.speed == 9600)
            on_byte_9600(c, now);
        else if (config_.speed == 4800)
            on_byte_4800(c, now);
        // 110: the machine does not listen.
    }
}

// While idle, an ESC starts a frame and an LF ends it, and ENQ is answered only outside a frame.
// During a handshake the bytes go to the reply or echo check, and while printing they are ignored.
void AdapterMachine::on_byte_9600(char c, std::int64_t now) {
    switch (phase_) {
        case Phase::await_soh_reply:
            on_reply_byte(c, now);
            return;
        case Phase::await_syn_echo:
            if (c == kSyn) {
                log("SYN echoed");
                // The printout starts kHandshakeDelayMs after the echo. It does not wait for the
                // SYN that was queued earlier to go out.
                start_printout(now + kHandshakeDelayMs);
            }
            return;
        case Phase::sending:
        case Phase::await_ack:
            return;  // busy printing; the PC's SYN echoes end up here
        case Phase::idle:
            break;
    }
    if (in_frame_) {
        if (c == kLf) {
            in_frame_ = false;
            on_frame(frame_, now);
        } else if (frame_.size() < kMaxFrame) {
            frame_ += c;
        } else {
            // After an overlong frame the bytes that follow are read as outside a frame until the
            // next ESC.
            in_frame_ = false;
            log("command frame too long: dropped");
        }
    } else if (c == kEsc) {
        in_frame_ = true;
        frame_.clear();
    } else if (c == kEnq) {
        log("ENQ");
        if (config_.syn_on_enq)
            schedule(std::string(1, kSyn), now + kHandshakeDelayMs);
    }
}

// Checks a frame such as "S13572468L       ": an 'S', the exact key code, 8 option characters
// starting with 'L' or 'l', then blanks only. Any failure queues refusal_text after
// response_delay_ms and counts a refusal, without changing the phase.
void AdapterMachine::on_frame(const std::string& frame, std::int64_t now) {
    const std::string& key = config_.key_code;
    auto refuse = [&](const std::string& why) {
        ++refusals_;
        log("command refused: " + why);
        // Output is queued after response_delay_ms, not sent at once.
        schedule(config_.refusal_text, now + config_.response_delay_ms);
    };
    if (frame.empty() || frame[0] != 'S')
        return refuse("no read-out command");
    const std::string body = frame.substr(1);
    if (body.compare(0, key.size(), key) != 0)
        return refuse("wrong key code");
    const std::string rest = body.substr(key.size());
    if (rest.size() < 8)
        return refuse("option field too short");
    const std::string options = rest.substr(0, 8);
    // A longer key code that merely starts with ours is a wrong key too.
    if (options[0] != 'L' && options[0] != 'l')
        return refuse("wrong key code");
    // Anything past the 8 options other than a blank, including a CR, makes this refuse.
    if (rest.find_first_not_of(' ', 8) != std::string::npos)
        return refuse("junk after options");
    last_options_ = options;
    log("command accepted, options \"" + options + "\"");
    // With the handshake on, the options are stored and SOH is sent; the printout waits for
    // on_reply_byte and the SYN echo.
    if (config_.soh_handshake) {
        schedule(std::string(1, kSoh), now + config_.response_delay_ms);
        phase_ = Phase::await_soh_reply;
        reply_.clear();
        deadline_ = queue_end_ms(now) + config_.reply_timeout_ms;
    } else {
        start_printout(now + config_.response_delay_ms);
    }
}

// Gathers the PC's answer to SOH and accepts it once it ends with " S", the key code and the
// options, so bytes before that are tolerated. Anything that never matches is left to the
// deadline.
void AdapterMachine::on_reply_byte(char c, std::int64_t now) {
    if (c == kSyn)
        return;  // a PC that already echoes SYN
    reply_ += c;
    const std::string expected = " S" + config_.key_code + last_options_;
    if (reply_.size() >= expected.size() &&
        reply_.compare(reply_.size() - expected.size(), expected.size(), expected) == 0) {
        log("SOH answered");
        schedule(std::string(1, kSyn), now + kHandshakeDelayMs);
        phase_ = Phase::await_syn_echo;
        deadline_ = queue_end_ms(now) + config_.reply_timeout_ms;
    }
}

void AdapterMachine::on_byte_4800(char c, std::int64_t now) {
    // While a transfer waits for an acknowledgement, only "@" counts and nothing is echoed.
    if (phase_ == Phase::await_ack) {
        if (c == '@')
            on_ack(now);
        return;
    }
    // A late "@" for the end of the last block is no dialog character.
    if (phase_ != Phase::idle || c == '@')
        return;
    schedule(std::string(1, c), now);  // the echo
    dialog_ += c;
    // Keeps only the last kDialog.size() characters, so the dialog is recognised even after extra
    // bytes from the PC.
    if (dialog_.size() > kDialog.size())
        dialog_.erase(0, dialog_.size() - kDialog.size());
    if (dialog_ != kDialog)
        return;
    dialog_.clear();
    log("dialog complete");
    // Queued after the echoes. on_ack ignores any "@" until this and the echoes have all gone out.
    schedule(kDialogEnd, now + config_.response_delay_ms);
    phase_ = Phase::await_ack;
    // The phase must already be await_ack here, because start_printout takes the block path only
    // in that phase.
    start_printout(now);
}

// Sends the next block after kBlockDelayMs, or counts the printout finished when every block has
// been sent. Each block renews the deadline.
void AdapterMachine::on_ack(std::int64_t now) {
    // An "@" for part of a block that is still going out says nothing.
    if (!queue_.empty())
        return;
    if (blocks_.empty()) {
        ++finished_;
        log("printout acknowledged");
        phase_ = Phase::idle;
        deadline_.reset();
        return;
    }
    schedule(blocks_.back(), now + kBlockDelayMs);
    blocks_.pop_back();
    deadline_ = queue_end_ms(now) + config_.reply_timeout_ms;
}

void AdapterMachine::run_timeouts(std::int64_t now) {
    // An unasked printout needs the adapter plugged in and idle, but not DTR. A busy adapter skips
    // it instead of retrying.
    if (start_at_ && *start_at_ <= now) {
        start_at_.reset();
        if (plugged_in_ && phase_ == Phase::idle)
            start_printout(now);
        else
            log("busy: unasked printout skipped");
    }
    if (deadline_ && *deadline_ <= now) {
        // A transfer whose blocks have all been sent still counts as finished when only the final
        // "@" is missing.
        if (phase_ == Phase::await_ack && blocks_.empty()) {
            ++finished_;  // everything went out; only the last "@" is missing
            give_up("no \"@\" after the last block");
        } else {
            give_up(phase_ == Phase::await_ack ? "no \"@\": transfer abandoned"
                                               : "no answer to the handshake: read-out abandoned");
        }
    }
}

std::string AdapterMachine::take_output_due(std::int64_t now) {
    run_timeouts(now);
    std::string out;
    // Stops at the first byte not yet due; schedule keeps the due times in order.
    while (!queue_.empty() && queue_.front().due_ms <= now) {
        out += queue_.front().byte;
        queue_.pop_front();
    }
    sent_ += out;
    // A burst printout ends here once its last byte is released. Acknowledged 4800 transfers end
    // in on_ack instead.
    if (phase_ == Phase::sending && queue_.empty()) {
        ++finished_;
        phase_ = Phase::idle;
        log("printout sent");
    }
    return out;
}

std::optional<std::int64_t> AdapterMachine::next_event_ms() const {
    std::optional<std::int64_t> next;
    // Keeps the earliest of the candidate times and ignores empty ones.
    auto consider = [&](std::optional<std::int64_t> t) {
        if (t && (!next || *t < *next))
            next = t;
    };
    if (!queue_.empty())
        consider(queue_.front().due_ms);
    consider(deadline_);
    consider(start_at_);
    return next;
}

// Only a change has an effect. Switching DTR off throws away queued output, a partial frame, the
// dialog and a pending unasked printout, and abandons any transfer. Switching it back on restores
// nothing.
void AdapterMachine::set_dtr(bool on, std::int64_t now) {
    if (on == dtr_)
        return;
    dtr_ = on;
    if (!on) {
        drop_output();
        in_frame_ = false;
        dialog_.clear();
        start_at_.reset();
        if (phase_ != Phase::idle)
            give_up("DTR off: adapter reset");
    }
    (void)now;
}

void AdapterMachine::plug_in(std::int64_t now) {
    if (plugged_in_)
        return;
    plugged_in_ = true;
    log("plugged in");
    // At 110 baud the machine always prints after plug-in, whatever reads_on_plug_in says.
    if (config_.reads_on_plug_in || config_.speed == 110)
        start_at_ = now + config_.plug_in_delay_ms;
}

void AdapterMachine::unplug() {
    if (!plugged_in_)
        return;
    plugged_in_ = false;
    drop_output();
    in_frame_ = false;
    dialog_.clear();
    start_at_.reset();
    if (phase_ != Phase::idle)
        give_up("unplugged during a transfer");
    log("unplugged");
}

void AdapterMachine::replug(std::int64_t now) {
    unplug();
    // Changes the stored configuration, so every later plug_in also starts a printout.
    config_.reads_on_plug_in = true;
    plug_in(now);
}

void AdapterMachine::trigger_printout(std::int64_t now) {
    // Needs the adapter plugged in, DTR on and idle. Otherwise nothing is queued or remembered.
    if (!plugged_in_ || !dtr_ || phase_ != Phase::idle) {
        log("not ready: printout not started");
        return;
    }
    start_printout(now);
}

}  // namespace velko::sim
