#pragma once
// A piece of equipment on the far end of the serial line, as the real-time
// runner drives it: bytes from the PC and milliseconds in, bytes out once they
// are due, and the next moment something is due. No threads, no sleeps: the
// same machine runs in simulated time in tests and on a pty in real time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velko::sim {

class LineMachine {
  public:
    virtual ~LineMachine() = default;

    virtual void on_bytes_from_pc(std::string_view bytes, std::int64_t now_ms) = 0;
    // What the equipment sends, due by now. Also runs its own timeouts.
    virtual std::string take_output_due(std::int64_t now_ms) = 0;
    // The next moment something is due; nullopt when idle.
    virtual std::optional<std::int64_t> next_event_ms() const = 0;

    // The tty is set to this speed; a pty ignores it, so a paced machine
    // spaces its bytes itself.
    virtual int line_speed() const = 0;
    virtual bool paced() const = 0;

    // The technician at the far end.
    virtual void trigger_printout(std::int64_t now_ms) = 0;  // a printout comes about unasked
    virtual void replug(std::int64_t now_ms) = 0;            // unplugged and plugged in anew
    virtual bool busy() const = 0;
    virtual int printouts_finished() const = 0;

    std::function<void(const std::string&)> on_log;

  protected:
    void log(const std::string& s) {
        if (on_log)
            on_log(s);
    }
};

}  // namespace velko::sim
