/*
 * Runs a LineMachine in real time against a serial program through the master side of a new
 * pseudo-terminal or through an existing tty opened with options_.device. run() alternates between
 * a locked pass and an unlocked poll(). The locked pass tracks whether a reader holds the slave
 * side, schedules plug-ins, moves due machine output into pending_ and writes it out. poll() then
 * waits for the wake pipe, the line or stdin, and the events it reports are handled under the lock
 * again. Other threads and signal handlers only write 'q' or 'p' into the wake pipe, and
 * with_machine() takes the same mutex, so the machine is only touched under the lock.
 */
#include "sim/pty_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace velko::sim {
namespace {

// Without a reader on the slave side a pty master reports a hang-up at every
// poll, so the line is then only looked at this often.
constexpr int kReconnectCheckMs = 200;
// Paced bytes leave in small groups rather than one wake-up per byte.
constexpr std::int64_t kPacingQuantumMs = 10;

// Only three rates are mapped; any other value, 9600 included, gives B9600.
speed_t speed_constant(int baud) {
    switch (baud) {
        case 110:
            return B110;
        case 4800:
            return B4800;
        case 115200:
            return B115200;
        default:
            return B9600;
    }
}

// cfmakeraw turns off echo, line editing and byte translation. CLOCAL makes the line ignore modem
// signals, and CREAD enables the receiver.
bool make_raw(int fd, int baud, std::string* error) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        if (error)
            *error = std::string("tcgetattr: ") + std::strerror(errno);
        return false;
    }
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&t, speed_constant(baud));
    cfsetospeed(&t, speed_constant(baud));
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        if (error)
            *error = std::string("tcsetattr: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void set_nonblocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Returns an empty string when the link is missing or unreadable. At most 4095 bytes of the target
// are read.
std::string symlink_target(const std::string& link) {
    std::vector<char> buf(4096);
    ssize_t n = readlink(link.c_str(), buf.data(), buf.size() - 1);
    return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string{};
}

}  // namespace

// For example, ESC 'S' '1' becomes "<ESC>S1", and 0xC4 or DEL becomes "<C4>" or "<7F>".
std::string visible_bytes(std::string_view bytes) {
    static const char* names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                    "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                    "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32) {
            out += std::string("<") + names[c] + ">";
        } else if (c > 0x7E) {
            char b[8];
            std::snprintf(b, sizeof b, "<%02X>", c);
            out += b;
        } else {
            out += ch;
        }
    }
    return out;
}

PtyRunner::PtyRunner(LineMachine& machine, RunnerOptions options)
    : machine_(machine), options_(std::move(options)) {
    // The wake pipe is non-blocking at both ends. A write from a signal handler therefore cannot
    // hang, and handle_wake_pipe can drain it until EAGAIN.
    if (pipe(wake_) == 0) {
        set_nonblocking(wake_[0]);
        set_nonblocking(wake_[1]);
        fcntl(wake_[0], F_SETFD, FD_CLOEXEC);
        fcntl(wake_[1], F_SETFD, FD_CLOEXEC);
    }
    start_ms_ = now_ms();
    // Machine log lines go through this runner's log unless the caller already set a handler.
    if (!machine_.on_log)
        machine_.on_log = [this](const std::string& s) { log(s); };
}

PtyRunner::~PtyRunner() {
    close();
    for (int& fd : wake_) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

std::int64_t PtyRunner::now_ms() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PtyRunner::log(const std::string& s) const {
    if (options_.log) {
        options_.log(s);
        return;
    }
    std::fprintf(stderr, "[%9.3f] %s\n", static_cast<double>(now_ms() - start_ms_) / 1000.0,
                 s.c_str());
}

void PtyRunner::log_bytes(const char* direction, std::string_view bytes) const {
    if (options_.verbose && !bytes.empty())
        log(std::string(direction) + " " + std::to_string(bytes.size()) + ": " +
            visible_bytes(bytes));
}

bool PtyRunner::open(std::string* error) {
    const int speed = machine_.line_speed();
    // With an existing tty, is_pty_ stays false, so probe_connected treats the line as always
    // connected. No link is made in this case.
    if (!options_.device.empty()) {
        master_ = ::open(options_.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ < 0) {
            if (error)
                *error = options_.device + ": " + std::strerror(errno);
            return false;
        }
        tty_path_ = options_.device;
        return make_raw(master_, speed, error);
    }
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        if (error)
            *error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    is_pty_ = true;
    tty_path_ = name;
    // Raw before anyone opens it: no echo, no line editing, every byte value passes.
    const bool raw = make_raw(slave, speed, error);
    ::close(slave);
    if (!raw)
        return false;
    set_nonblocking(master_);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    if (!options_.link.empty()) {
        struct stat st {};
        if (lstat(options_.link.c_str(), &st) == 0) {
            // A link left behind by an earlier run is replaced; anything else is not ours.
            if (!S_ISLNK(st.st_mode)) {
                if (error)
                    *error = options_.link + " exists and is not a symbolic link";
                return false;
            }
            ::unlink(options_.link.c_str());
        }
        if (symlink(tty_path_.c_str(), options_.link.c_str()) != 0) {
            if (error)
                *error = options_.link + ": " + std::strerror(errno);
            return false;
        }
        // own_link_ lets close() remove only a link this runner made.
        own_link_ = true;
    }
    return true;
}

void PtyRunner::close() {
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
    connected_ = false;
    // The link is removed only if it still points to this pty, so a link that another run has
    // since pointed elsewhere is kept.
    if (own_link_ && symlink_target(options_.link) == tty_path_)
        ::unlink(options_.link.c_str());
    own_link_ = false;
}

void PtyRunner::request_stop() {
    if (wake_[1] >= 0)
        (void)!::write(wake_[1], "q", 1);
}

void PtyRunner::request_printout() {
    if (wake_[1] >= 0)
        (void)!::write(wake_[1], "p", 1);
}

bool PtyRunner::probe_connected() {
    if (master_ < 0)
        return false;
    if (!is_pty_)
        return true;
    pollfd p{master_, 0, 0};
    // A hang-up means no program has the slave side open. A plain tty is counted as connected in
    // the check above.
    return !(::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP));
}

void PtyRunner::on_connection_change(bool connected, std::int64_t now) {
    connected_ = connected;
    log(connected ? "a program opened the line" : "the line is closed on the PC side");
    // Bytes queued for the previous reader are dropped so a new reader never gets half a transfer.
    // The plug-in schedule starts again from this moment, so with after 5000 and every 60000 the
    // first plug-in comes at now + 5000.
    pending_.clear();
    next_plug_in_.reset();
    if (connected && options_.plug_in_every_ms > 0) {
        const std::int64_t first =
            options_.plug_in_after_ms > 0 ? options_.plug_in_after_ms : options_.plug_in_every_ms;
        next_plug_in_ = now + first;
    }
}

// True when asked to stop.
bool PtyRunner::handle_wake_pipe() {
    char buf[64];
    ssize_t n;
    bool quit = false;
    // Drains every queued byte. Each 'p' starts its own printout, while any number of 'q' bytes
    // count as one stop.
    while ((n = ::read(wake_[0], buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == 'q')
                quit = true;
            if (buf[i] == 'p')
                machine_.trigger_printout(now_ms());
        }
    }
    return quit;
}

void PtyRunner::read_from_pc(std::int64_t now) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            log_bytes("PC  -> sim", std::string_view(buf, static_cast<std::size_t>(n)));
            // Once the stop time is set, bytes from the PC are still logged but no longer reach
            // the machine, so no new exchange starts.
            if (!stop_at_)
                machine_.on_bytes_from_pc(std::string_view(buf, static_cast<std::size_t>(n)), now);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // EOF or EIO: on a pty the reader went away; on a tty the line is gone.
        if (!is_pty_) {
            log("the line is gone");
            stop_ = true;
        }
        return;
    }
}

void PtyRunner::move_output(std::int64_t now) {
    // Due output is taken from the machine even without a reader, so it is lost rather than held
    // back for the next connection. "output is lost" is logged once per stretch of dropping.
    const std::string out = machine_.take_output_due(now);
    if (out.empty())
        return;
    if (!connected_) {
        // Like a machine printing into a cable with nobody at the other end.
        if (!dropping_)
            log("nobody on the line: output is lost");
        dropping_ = true;
        return;
    }
    dropping_ = false;
    pending_ += out;
}

void PtyRunner::flush_pending() {
    while (!pending_.empty() && master_ >= 0) {
        ssize_t n = ::write(master_, pending_.data(), pending_.size());
        if (n <= 0)
            return;  // full (EAGAIN) or gone: poll tells which
        log_bytes("sim -> PC ", std::string_view(pending_).substr(0, static_cast<std::size_t>(n)));
        pending_.erase(0, static_cast<std::size_t>(n));
    }
}

void PtyRunner::read_stdin() {
    char buf[256];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    // Zero or an error means stdin is closed or failing. Dropping trigger_on_enter removes stdin
    // from the poll set so it does not wake the loop again.
    if (n <= 0) {
        options_.trigger_on_enter = false;  // stdin closed: stop watching it
        return;
    }
    // One chunk holding several lines still triggers only one printout.
    if (std::memchr(buf, '\n', static_cast<std::size_t>(n)))
        machine_.trigger_printout(now_ms());
}

void PtyRunner::maybe_plug_in(std::int64_t now) {
    if (!next_plug_in_ || *next_plug_in_ > now || stop_at_)
        return;
    // The next slot is set before the busy check, so a skipped plug-in waits a full period instead
    // of retrying sooner.
    next_plug_in_ = now + options_.plug_in_every_ms;
    if (machine_.busy()) {
        log("plug-in skipped: a transfer is running");
        return;
    }
    machine_.replug(now);
}

int PtyRunner::poll_timeout(std::int64_t now) const {
    std::optional<std::int64_t> next = machine_.next_event_ms();
    auto consider = [&](std::optional<std::int64_t> t) {
        if (t && (!next || *t < *next))
            next = t;
    };
    consider(next_plug_in_);
    consider(stop_at_);
    // The wait runs to the earliest of the machine's next event, the next plug-in and the stop
    // time. With none of them it is -1, and poll waits without limit.
    std::int64_t wait = next ? std::max<std::int64_t>(*next - now, 0) : -1;
    // Paced output: a short wait is stretched a little so bytes leave in groups.
    if (wait >= 0 && wait < kPacingQuantumMs && machine_.paced())
        wait = kPacingQuantumMs;
    // While no reader is connected, the master is left out of the poll set because it would report
    // POLLHUP constantly. The line is rechecked at least every 200 ms instead.
    if (!connected_ && is_pty_ && (wait < 0 || wait > kReconnectCheckMs))
        wait = kReconnectCheckMs;
    // The cap is 60 s; -1 passes through unchanged.
    return static_cast<int>(std::min<std::int64_t>(wait, 60'000));
}

void PtyRunner::run() {
    stop_ = false;
    while (!stop_ && master_ >= 0) {
        pollfd fds[3];
        nfds_t count = 0;
        int timeout;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const std::int64_t now = now_ms();
            const bool connected = probe_connected();
            if (connected != connected_)
                on_connection_change(connected, now);
            maybe_plug_in(now);
            move_output(now);
            flush_pending();
            // In once mode, the first finished printout sets a stop time that leaves the reader
            // once_linger_ms to collect it. Plug-ins are cancelled so nothing new begins.
            if (options_.once && !stop_at_ && machine_.printouts_finished() > 0) {
                // Only time for the reader to take the last bytes; nothing new starts.
                stop_at_ = now + options_.once_linger_ms;
                next_plug_in_.reset();
            }
            if (stop_at_ && *stop_at_ <= now)
                break;
            timeout = poll_timeout(now);
            fds[count++] = {wake_[0], POLLIN, 0};
            if (connected_)
                fds[count++] = {master_,
                                static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0};
            if (options_.trigger_on_enter)
                fds[count++] = {STDIN_FILENO, POLLIN, 0};
        }
        // EINTR from a signal is not an error: the loop simply makes another pass.
        if (::poll(fds, count, timeout) < 0 && errno != EINTR) {
            log(std::string("poll: ") + std::strerror(errno));
            break;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        const std::int64_t now = now_ms();
        for (nfds_t i = 0; i < count; ++i) {
            if (!fds[i].revents)
                continue;
            // fds entries are compared by descriptor rather than by position because the master
            // and stdin entries are optional.
            if (fds[i].fd == wake_[0] && handle_wake_pipe())
                stop_ = true;
            if (fds[i].fd == master_ && (fds[i].revents & POLLIN))
                read_from_pc(now);
            if (fds[i].fd == STDIN_FILENO)
                read_stdin();
        }
    }
}

}  // namespace velko::sim
