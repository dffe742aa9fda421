#pragma once
// A read-out adapter with a gaming machine behind it, as the PC sees it on the
// serial line. A pure state machine on bytes and milliseconds: the caller hands
// in what the PC wrote and collects what the adapter sends once it is due, so
// the same model runs in simulated time (tests) and in real time (a pty).
//
//  9600: ENQ (optionally answered with SYN), then ESC "S" key code, 8 option
//        characters, blanks, LF. The right key gives the printout in bursts,
//        optionally after SOH (the PC answers " S" key options) and SYN (the
//        PC echoes it). A wrong key gives a short refusal.
//  4800: every character of the PC's dialog is echoed; after the whole dialog
//        the machine sends "EINSAT" CR DC1, then the printout in blocks, each
//        after the PC's "@".
//   110: the machine prints on its own: on plug-in or when triggered.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/line_machine.h"
#include "sim/printout_generator.h"

namespace velko::sim {

struct AdapterConfig {
    int speed = 9600;  // 9600, 4800 or 110
    std::string key_code = "13572468";
    // Bytes leave at the line's real rate (10 bits per character) instead of at once.
    bool paced = false;
    std::size_t burst_size = 64;        // printout bytes per burst (9600, 110)
    std::int64_t burst_pause_ms = 150;  // pause between bursts; the PC ends a transfer after 2 s
    std::size_t block_size = 52;        // 4800: bytes per acknowledged block
    bool soh_handshake = false;         // 9600: SOH + reply and SYN + echo before the printout
    bool syn_on_enq = false;            // 9600: answer ENQ with SYN
    bool plugged_in_at_start = false;   // lines on from the start, without reading
    bool reads_on_plug_in = false;      // sends its printout by itself after plug-in
    std::int64_t plug_in_delay_ms = 800;
    std::int64_t response_delay_ms = 300;  // the machine's time to react to a command
    std::int64_t reply_timeout_ms = 3000;  // waiting for the SOH reply, SYN echo or "@"
    // Sent on a wrong key code; shorter than 21 characters, so the PC keeps no file.
    std::string refusal_text = "\r\nCODE FALSCH\r\n";
    PrintoutRecipe printout;  // the first printout; later ones get the next seed and number
};

class AdapterMachine : public LineMachine {
  public:
    enum class Phase {
        idle,
        await_soh_reply,
        await_syn_echo,
        sending,    // bursts of a printout are going out
        await_ack,  // 4800: a block went out, waiting for "@"
    };

    explicit AdapterMachine(AdapterConfig config = {});

    // ---- the line
    void on_bytes_from_pc(std::string_view bytes, std::int64_t now_ms) override;
    // What the adapter sends, due by now. Also runs the machine's own timeouts.
    std::string take_output_due(std::int64_t now_ms) override;
    // The next moment something is due (output or a timeout); nullopt when idle.
    std::optional<std::int64_t> next_event_ms() const override;
    int line_speed() const override { return config_.speed; }
    bool paced() const override { return config_.paced; }
    bool dsr() const { return plugged_in_; }
    bool cd() const { return plugged_in_; }
    // DTR off holds the adapter in reset: it forgets what it was doing and
    // ignores the line until DTR comes back. A pty has no DTR: it stays on.
    void set_dtr(bool on, std::int64_t now_ms);

    // ---- the technician's hands
    void plug_in(std::int64_t now_ms);  // lines on; reads the machine if configured to
    void unplug();                      // lines off; whatever was on its way is lost
    // The machine prints unasked now (the 110 baud way, or a key on the machine).
    void trigger_printout(std::int64_t now_ms) override;
    // Off and on again, and this time it reads the machine by itself.
    void replug(std::int64_t now_ms) override;

    // ---- for tests and the log
    Phase phase() const { return phase_; }
    bool busy() const override { return phase_ != Phase::idle || !queue_.empty() || start_at_; }
    const std::string& sent() const { return sent_; }  // everything released so far
    void clear_sent() { sent_.clear(); }
    int printouts_started() const { return started_; }
    int printouts_finished() const override { return finished_; }
    int refusals() const { return refusals_; }
    const Printout& last_printout() const { return last_; }
    const std::string& last_options() const { return last_options_; }
    AdapterConfig& config() { return config_; }

  private:
    struct Pending {
        std::int64_t due_ms;
        char byte;
    };

    void on_byte_9600(char c, std::int64_t now);
    void on_frame(const std::string& frame, std::int64_t now);
    void on_reply_byte(char c, std::int64_t now);
    void on_byte_4800(char c, std::int64_t now);
    void on_ack(std::int64_t now);
    void run_timeouts(std::int64_t now);
    void start_printout(std::int64_t now);
    void schedule(std::string_view bytes, std::int64_t earliest_ms);
    std::int64_t queue_end_ms(std::int64_t now) const;
    void drop_output();
    Printout next_printout();
    void give_up(const std::string& why);

    AdapterConfig config_;
    Phase phase_ = Phase::idle;
    bool plugged_in_ = false;
    bool dtr_ = true;
    std::deque<Pending> queue_;
    std::int64_t line_free_us_ = 0;  // pacing: when the line can take the next bit
    std::string sent_;
    std::string frame_;  // 9600: command frame being received
    bool in_frame_ = false;
    std::string reply_;                // 9600: SOH reply being received
    std::string dialog_;               // 4800: the last characters of the dialog
    std::vector<std::string> blocks_;  // 4800: blocks still to send
    std::optional<std::int64_t> deadline_;
    std::optional<std::int64_t> start_at_;  // a printout that starts by itself
    std::string last_options_;
    Printout last_;
    int started_ = 0, finished_ = 0, refusals_ = 0;
};

}  // namespace velko::sim
