#pragma once
// Starting a read-out: what goes to the adapter or machine, and when. Each
// wait is a state: `Timer4` adds 0.5 to `wartezaehler` every 500 ms and the
// receive path reports each tick, so a wait ends at its threshold T (after
// 2T + 1 ticks) or early, and the next step runs from that tick. No event
// loop runs inside this object.
//
//   9600: DTR off 4.5 s and on 1.5 s (reset), or on 2 s (wake-up); ENQ; up to
//         1 s for an answer; the command frame.
//   4800: the dialog text one character at a time, each paced by its echo.
//   device mode: the device reads the machine (after the dialog at 4800).
//   110: nothing is sent.
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "readout/receive_path.h"
#include "readout/title_status.h"
#include "serial/comm_port.h"
#include "settings/settings.h"

namespace velko {

class StartSequence {
  public:
    struct Events {
        std::function<void(const TitleStatus& status)> status;  // for the window title
        // Device mode: the device is to read the machine; call
        // direct_readout_done() when that has been set going.
        std::function<void()> direct_readout;
        std::function<void()> finished;  // START may be pressed again
        // Codes went out, and no printout began within kNoAnswerMs.
        std::function<void()> no_answer;
        // Codes went out, and the machine answered with a text too short for
        // a printout (`length` characters): it refused them. No no_answer follows.
        std::function<void(std::size_t length)> refused;
        // The user stopped the sequence; the line is left as after a start.
        std::function<void()> cancelled;
        // A write to the port failed or went out short: the sequence has
        // ended, as no answer can come. The system's reason.
        std::function<void(const std::string& error)> send_failed;
    };
    // Long enough for a machine to begin printing, short enough that the
    // user is still watching.
    static constexpr int kNoAnswerMs = 30000;

    StartSequence(Clock& clock, CommPort& port, ReceivePath& receive, const Settings& settings);

    Events events;

    // Sends with `schluesselcode` and `codebuchstaben` as they stand; the
    // caller rebuilds them first. `plug_in_started`: the last read-out was
    // started by plugging the adapter in, so the adapter is reset anyway.
    void start(bool plug_in_started);
    void direct_readout_done();
    // Bound to the receive path's tick: `daten_kommen` may end a wait early,
    // and answers the codes sent.
    void on_receive_tick();
    // Bound to the receive path: a transfer too short for a printout ended.
    void on_short_transfer(const std::string& text);
    // Leaves the sequence where it is (the program ends).
    void stop();
    // The user's cancel: the waits end, DTR is on again, nothing more is sent.
    void cancel();
    bool awaiting_answer() const { return answer_watch_->is_active(); }
    bool running() const { return step_ != Step::idle; }

    double wartezaehler = 0;
    bool sende_aktiv = false;
    std::unique_ptr<Timer> Timer4;  // the wait counter, 500 ms

  private:
    enum class Step {
        idle,
        reset_done,    // 9600: DTR was off long enough
        adapter_up,    // 9600: the adapter is awake; ENQ next
        enq_answered,  // 9600: the frame next
        dialog_start,  // 4800
        echo_awaited,  // 4800: the echo of the last character
        echo_ended,    // 4800: the echo is over
        device,        // device mode: the direct read-out runs
    };
    enum class EarlyEnd { none, data_comes, data_stops };

    void run(Step step);
    void wait(double threshold, EarlyEnd early, Step next);
    void check_wait();
    bool adapter_needs_reset(bool plug_in_started) const;
    void after_protocol();
    void finish();
    // False when the write failed; the sequence has ended then and said why.
    bool send(std::string_view bytes);
    bool printout_coming() const;
    void set_status(TitleStatus status);

    CommPort& port_;
    ReceivePath& receive_;
    const Settings& settings_;
    Step step_ = Step::idle;
    bool waiting_ = false;
    double threshold_ = 0;
    EarlyEnd early_ = EarlyEnd::none;
    std::size_t dialog_pos_ = 0;
    bool codes_sent_ = false;
    // From the end of a sequence that sent codes until the first byte comes.
    std::unique_ptr<Timer> answer_watch_;
};

}  // namespace velko
