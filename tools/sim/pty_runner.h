#pragma once
// Runs a machine on the line (the read-out adapter or the Tolvaris) in real
// time on the master side of a pseudo-terminal (or on an existing tty): the
// program under test opens the slave side as its serial port. A pty has no
// baud rate and no line signals, so the machine paces its own bytes, and
// "plug-in" means a printout that comes unasked.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

// The adapter's users have always found its machine through this header.
#include "sim/adapter_machine.h"
#include "sim/line_machine.h"

namespace velko::sim {

struct RunnerOptions {
    std::string link;    // symlink to the slave side (a new pty)
    std::string device;  // or: an existing tty to talk on
    // Plug-ins: the first comes plug_in_after_ms after a program opened the
    // line, then one every plug_in_every_ms while it stays open. 0 = none.
    std::int64_t plug_in_every_ms = 0;
    std::int64_t plug_in_after_ms = 0;            // 0 = the same as plug_in_every_ms
    bool once = false;                            // stop after the first finished printout
    std::int64_t once_linger_ms = 3000;           // ... once the reader had time to take it
    bool trigger_on_enter = false;                // a line on stdin makes the machine print
    bool verbose = false;                         // every byte both ways
    std::function<void(const std::string&)> log;  // default: stderr
};

class PtyRunner {
  public:
    PtyRunner(LineMachine& machine, RunnerOptions options);
    ~PtyRunner();
    PtyRunner(const PtyRunner&) = delete;
    PtyRunner& operator=(const PtyRunner&) = delete;

    bool open(std::string* error);
    const std::string& tty_path() const { return tty_path_; }  // e.g. /dev/pts/3

    // Runs until request_stop() (or once done). Sleeps in poll() between events.
    void run();
    // From any thread, or from a signal handler through wake_fd().
    void request_stop();
    void request_printout();  // the machine prints unasked
    int wake_fd() const { return wake_[1]; }

    // The far side goes away, as an unplugged cable: closes the master and
    // removes the link. Call when run() is not running.
    void close();

    // Whether a program has the slave side open.
    bool pc_connected() const { return connected_.load(); }
    // Use the machine while run() is going on another thread.
    template <class F>
    auto with_machine(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(machine_);
    }

  private:
    std::int64_t now_ms() const;
    bool probe_connected();
    void on_connection_change(bool connected, std::int64_t now);
    bool handle_wake_pipe();
    void read_from_pc(std::int64_t now);
    void move_output(std::int64_t now);
    void flush_pending();
    void read_stdin();
    void maybe_plug_in(std::int64_t now);
    int poll_timeout(std::int64_t now) const;
    void log(const std::string& s) const;
    void log_bytes(const char* direction, std::string_view bytes) const;

    LineMachine& machine_;
    RunnerOptions options_;
    std::mutex mutex_;
    int master_ = -1;
    int wake_[2] = {-1, -1};
    std::string tty_path_;
    bool own_link_ = false;
    bool is_pty_ = false;
    std::atomic<bool> connected_{false};
    std::string pending_;  // released by the machine, not yet taken by the tty
    std::optional<std::int64_t> next_plug_in_;
    std::optional<std::int64_t> stop_at_;
    bool stop_ = false;
    bool dropping_ = false;
    std::int64_t start_ms_ = 0;
};

// "<ESC>S1357<LF>": control bytes by name, others above 0x7E as <XX>.
std::string visible_bytes(std::string_view bytes);

}  // namespace velko::sim
