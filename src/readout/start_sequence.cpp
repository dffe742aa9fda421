/*
 * Drives the start of a read-out as a chain of timed steps. start() picks a branch from the
 * protocol of the configured baud rate. Each step either sends and then calls wait(), which stores
 * the next step, a threshold and an early-end rule, or it ends through finish(). Timer4 ticks and
 * the receive path's ticks both lead to check_wait, which runs the stored step once wartezaehler
 * passes the threshold or daten_kommen meets the early-end rule. When codes went out, finish()
 * arms answer_watch_: a printout of more than 20 characters stops it, a short visible text reports
 * a refusal, and otherwise no_answer fires.
 */
#include "readout/start_sequence.h"

#include <algorithm>

#include "readout/read_out_code.h"
#include "serial/port_settings.h"

namespace velko {

StartSequence::StartSequence(Clock& clock, CommPort& port, ReceivePath& receive,
                             const Settings& settings)
    : Timer4(clock.make_timer(500,
                              [this] {
                                  wartezaehler += 0.5;
                                  check_wait();
                              })),
      port_(port),
      receive_(receive),
      settings_(settings),
      answer_watch_(clock.make_timer(kNoAnswerMs, [this] {
          // Stopping here makes the watch one-shot, so no_answer fires once each time finish()
          // arms it.
          answer_watch_->stop();
          if (events.no_answer)
              events.no_answer();
      })) {}

void StartSequence::set_status(TitleStatus status) {
    if (events.status)
        events.status(status);
}

// A reset is needed when neither DSR nor CD is up, or when plugging in started the last read-out.
bool StartSequence::adapter_needs_reset(bool plug_in_started) const {
    return !(port_.dsr() || port_.cd()) || plug_in_started;
}

void StartSequence::start(bool plug_in_started) {
    if (running())
        return;
    answer_watch_->stop();
    codes_sent_ = false;
    // With the port closed, codes_sent_ is false, so finish() only reports finished and arms no
    // watch.
    if (!port_.is_open()) {
        finish();
        return;
    }
    sende_aktiv = true;
    set_status({TitleStatus::State::sending_first});
    const bool reset = adapter_needs_reset(plug_in_started);
    const ProtocolMode mode = protocol_mode(settings_.baudrate);
    if (mode == ProtocolMode::frame) {
        if (reset) {
            port_.set_dtr(false);
            // Example: T = 4.0 is passed at 4.5, after 9 ticks of 500 ms (4.5 s off); reset_done
            // then waits 1.0 more with DTR on.
            wait(4.0, EarlyEnd::none, Step::reset_done);
        } else {
            port_.set_dtr(true);
            wait(1.5, EarlyEnd::none, Step::adapter_up);
        }
    } else if (mode == ProtocolMode::dialog) {
        if (!reset) {
            port_.set_dtr(true);
            wait(1.5, EarlyEnd::none, Step::dialog_start);
        } else {
            // At 4800 a reset skips the DTR wake-up wait and starts the dialog at once.
            run(Step::dialog_start);
        }
    } else {
        after_protocol();
    }
}

// A wait counts from a restarted Timer4, so a threshold T always takes 2T + 1
// ticks; an early end that already holds ends it at once.
void StartSequence::wait(double threshold, EarlyEnd early, Step next) {
    step_ = next;
    threshold_ = threshold;
    early_ = early;
    wartezaehler = 0;
    waiting_ = true;
    Timer4->stop();
    Timer4->start();
    check_wait();
}

// A handshake byte from the adapter is no answer; a printout is longer.
bool StartSequence::printout_coming() const {
    return receive_.received().size() > 20;
}

// Checking here lets data end a wait between two Timer4 ticks.
void StartSequence::on_receive_tick() {
    if (printout_coming())
        answer_watch_->stop();
    check_wait();
}

// Handshake bytes alone (SOH, SYN) are the adapter's, not the machine's
// word; a short text after the codes is the machine turning them down.
void StartSequence::on_short_transfer(const std::string& text) {
    if (!awaiting_answer())
        return;
    // Only bytes above 0x20 count, so control bytes and blanks alone are no refusal.
    const bool has_text = std::any_of(text.begin(), text.end(),
                                      [](char c) { return static_cast<unsigned char>(c) > 0x20; });
    if (!has_text)
        return;
    answer_watch_->stop();
    if (events.refused)
        events.refused(text.size());
}

void StartSequence::check_wait() {
    if (!waiting_)
        return;
    const bool early = (early_ == EarlyEnd::data_comes && receive_.daten_kommen) ||
                       (early_ == EarlyEnd::data_stops && !receive_.daten_kommen);
    // Strictly greater: a threshold of 1.0 ends only when wartezaehler reaches 1.5.
    if (!(wartezaehler > threshold_ || early))
        return;
    waiting_ = false;
    Timer4->stop();
    run(step_);
}

void StartSequence::run(Step step) {
    step_ = step;
    switch (step) {
        case Step::reset_done:
            port_.set_dtr(true);
            wait(1.0, EarlyEnd::none, Step::adapter_up);
            return;
        case Step::adapter_up:
            set_status({TitleStatus::State::sending});
            if (!send(std::string(1, ENQ)))
                return;
            // The frame goes out as soon as data arrives, and at the latest once the count reaches
            // 1.0.
            wait(0.5, EarlyEnd::data_comes, Step::enq_answered);
            return;
        case Step::enq_answered:
            if (!send(command_frame(settings_.schluesselcode, settings_.codebuchstaben)))
                return;
            port_.set_dtr(true);
            // Set before finish(), so that finish() arms the answer watch.
            codes_sent_ = true;
            set_status({TitleStatus::State::waiting});
            sende_aktiv = false;
            finish();
            return;
        case Step::dialog_start:
            set_status({TitleStatus::State::sending});
            // Cleared so the receive path looks for the dialog end marker again.
            receive_.quittiert = false;
            dialog_pos_ = 0;
            [[fallthrough]];
        case Step::echo_ended:
            // Only a finished echo advances; dialog_start falls through with position 0 and sends
            // the first character.
            if (step == Step::echo_ended)
                ++dialog_pos_;
            if (dialog_pos_ == kDialog4800.size()) {
                // In device mode nothing awaits the machine's answer here, so no watch is armed.
                codes_sent_ = !settings_.tolvaris_modus;
                set_status({TitleStatus::State::waiting});
                sende_aktiv = false;
                after_protocol();
                return;
            }
            if (!send(std::string(1, kDialog4800[dialog_pos_])))
                return;
            // Each character waits up to 1.0 for its echo to begin, then up to 1.0 for the echo to
            // stop.
            wait(1.0, EarlyEnd::data_comes, Step::echo_awaited);
            return;
        case Step::echo_awaited:
            wait(1.0, EarlyEnd::data_stops, Step::echo_ended);
            return;
        case Step::device:
        case Step::idle:
            return;
    }
}

// After the protocol of the speed: the device reads the machine in device
// mode; at any other speed nothing was sent and the title keeps saying so.
void StartSequence::after_protocol() {
    if (!settings_.tolvaris_modus) {
        finish();
        return;
    }
    step_ = Step::device;
    // Without a handler, the direct read-out counts as set going at once.
    if (events.direct_readout)
        events.direct_readout();
    else
        direct_readout_done();
}

void StartSequence::direct_readout_done() {
    // Ignored unless the device step is current, for example after stop() has set idle.
    if (step_ != Step::device)
        return;
    sende_aktiv = false;
    // The device reads the machine now; the title must not go on saying
    // that codes are being sent.
    set_status({TitleStatus::State::waiting});
    finish();
}

// Neither finish() nor any event runs, and sende_aktiv keeps its value.
void StartSequence::stop() {
    waiting_ = false;
    Timer4->stop();
    answer_watch_->stop();
    step_ = Step::idle;
}

void StartSequence::cancel() {
    answer_watch_->stop();
    // The device branch runs on the device's own queue; it ends by itself.
    if (!running() || step_ == Step::device)
        return;
    waiting_ = false;
    Timer4->stop();
    codes_sent_ = false;
    port_.set_dtr(true);
    sende_aktiv = false;
    set_status({TitleStatus::State::waiting});
    finish();
    if (events.cancelled)
        events.cancelled();
}

// On false, callers return at once, so no further wait is stored after the sequence has ended.
bool StartSequence::send(std::string_view bytes) {
    const PortWrite r = port_.write(bytes);
    if (r.ok())
        return true;
    waiting_ = false;
    Timer4->stop();
    answer_watch_->stop();
    codes_sent_ = false;
    sende_aktiv = false;
    set_status({TitleStatus::State::waiting});
    finish();
    if (events.send_failed)
        events.send_failed(r.error);
    return false;
}

void StartSequence::finish() {
    step_ = Step::idle;
    // Arms the watch only when codes went out and no printout of more than 20 characters is
    // already under way.
    if (codes_sent_ && !printout_coming())
        answer_watch_->start();
    codes_sent_ = false;
    if (events.finished)
        events.finished();
}

}  // namespace velko
