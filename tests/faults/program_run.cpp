/*
 * Drives one test run of the velko program: a private temp root holds the working folder, the COM1
 * link, the dialog log and the program's log, and everything there is removed when the run is
 * destroyed. plug_in puts a line machine behind a pseudo-terminal served on its own thread.
 * start_program forks the program with its environment pointed at those paths, natively or under
 * wine, and optionally on a private Xvfb display. The line must be plugged in, and the X server
 * started, before start_program, because the child copies link_ and display_ at fork time.
 */
#include "faults/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace velko::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, because the failed stream yields an empty
// range.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A shell command with the run's prefix, quiet; true when it succeeded.
bool in_prefix(const fs::path& root, const std::string& command) {
    // Every wine call uses the run's own prefix and home, so the user's wine setup is never
    // touched; the command's output is thrown away.
    const std::string line =
        "WINEPREFIX='" + (root / "prefix").string() + "' HOME='" + (root / "home").string() +
        "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " + command + " >/dev/null 2>&1";
    // std::system returns 0 only when the shell exited with status 0.
    return std::system(line.c_str()) == 0;
}

// The same file as the program under wine names it: Z: is the root of the
// Linux file system in a new prefix.
std::string windows_path(const fs::path& p) {
    // For example, /tmp/velko-faults-abc/dialogs.log becomes Z:\tmp\velko-faults-abc\dialogs.log.
    std::string w = "Z:" + p.string();
    std::replace(w.begin(), w.end(), '/', '\\');
    return w;
}

}  // namespace

ProgramRun::ProgramRun() {
    // mkdtemp replaces the six X characters in place, so tmpl then holds the created folder's
    // name.
    char tmpl[] = "/tmp/velko-faults-XXXXXX";
    if (!::mkdtemp(tmpl))
        throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    work_ = root_ / "work";
    fs::create_directory(work_);
    // The line's link lies beside the working folder, so no mount hides it.
    link_ = root_ / "com1";
    dialog_log_ = root_ / "dialogs.log";
    program_log_ = root_ / "velko.log";
}

std::string ProgramRun::wine_exe() {
    const char* exe = std::getenv("VELKO_WINE_EXE");
    return exe ? exe : "";
}

// This is cached: after one success, later starts skip wineboot.
bool ProgramRun::prepare_wine() {
    if (wine_ready_)
        return true;
    fs::create_directories(root_ / "home");
    // wineserver -w waits until the server has exited, so the prefix and its registry are on disk
    // before the next step.
    if (!in_prefix(root_, "wineboot -i") || !in_prefix(root_, "wineserver -w"))
        return false;
    // COM1 is the line's link, as wine takes it from the registry.
    wine_ready_ = in_prefix(root_, "wine reg add 'HKLM\\Software\\Wine\\Ports' /v COM1 /d '" +
                                       link_.string() + "' /f") &&
                  in_prefix(root_, "wineserver -w");
    return wine_ready_;
}

// The program is killed first so it no longer holds the pty, the work mount or the display. root_
// is removed only after the tmpfs is detached, and errors are ignored so the destructor never
// throws.
ProgramRun::~ProgramRun() {
    if (pid_ > 0)
        kill_program();
    // The run's own prefix only, never the user's.
    if (wine_ready_)
        in_prefix(root_, "wineserver -k");
    unplug();
    unmount_work();
    if (x_pid_ > 0) {
        ::kill(x_pid_, SIGTERM);
        ::waitpid(x_pid_, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(root_, ec);
}

bool ProgramRun::mount_work(const std::string& options) {
    // This fails without mount rights; mounted_ then stays false, so unmount_work does nothing.
    mounted_ = ::mount("tmpfs", work_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    return mounted_;
}

bool ProgramRun::remount_work(const std::string& options) {
    unsigned long flags = MS_REMOUNT;
    // rfind with position 0 is a prefix test: "ro,size=1m" adds MS_RDONLY, while "rw" or "size=1m"
    // does not.
    if (options.rfind("ro", 0) == 0)
        flags |= MS_RDONLY;
    return ::mount("tmpfs", work_.c_str(), "tmpfs", flags, options.c_str()) == 0;
}

void ProgramRun::unmount_work() {
    if (mounted_)
        ::umount2(work_.c_str(), MNT_DETACH);
    mounted_ = false;
}

void ProgramRun::plug_in(sim::LineMachine& machine) {
    // A second call first tears down the old pty, so the program sees the link vanish and then
    // reappear.
    unplug();
    sim::RunnerOptions o;
    o.link = link_.string();
    // Runner messages are discarded.
    o.log = [](const std::string&) {};
    runner_ = std::make_unique<sim::PtyRunner>(machine, o);
    std::string error;
    if (!runner_->open(&error))
        throw std::runtime_error("pty: " + error);
    // The thread runs until unplug calls request_stop.
    line_ = std::thread([this] { runner_->run(); });
}

void ProgramRun::unplug() {
    if (!runner_)
        return;
    // Stop, then join, then close: the run loop must have returned before its descriptors are
    // closed.
    runner_->request_stop();
    if (line_.joinable())
        line_.join();
    runner_->close();
    runner_.reset();
}

void ProgramRun::wake_line() {
    if (runner_)
        (void)!::write(runner_->wake_fd(), "w", 1);
}

std::int64_t ProgramRun::line_now_ms() {
    using namespace std::chrono;
    // This uses the steady clock in milliseconds, so the test and the line thread read the same
    // time base.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool ProgramRun::start_x_server() {
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    x_pid_ = ::fork();
    // In the child, the read end is closed and stdout and stderr go to /dev/null. Only the
    // descriptor number of the pipe's write end is passed to Xvfb.
    if (x_pid_ == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        // -displayfd: the server takes a free display and writes its number.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 10'000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty())
        return false;
    display_ = ":" + number;
    return true;
}

bool ProgramRun::click(int x, int y) {
    const std::string command = "DISPLAY=" + display_ +
                                " xdotool search --sync --onlyvisible --name '^VELKO' "
                                "mousemove --window %1 " +
                                std::to_string(x) + " " + std::to_string(y) +
                                " click 1 >/dev/null 2>&1";
    // --sync waits for a visible window whose name begins with VELKO, and %1 is the first window
    // found, so x and y are relative to that window.
    return std::system(command.c_str()) == 0;
}

std::optional<int> ProgramRun::exit_code() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) != pid_)
        return std::nullopt;
    pid_ = -1;
    // A signal death is reported as 128 plus the signal number: SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ProgramRun::start_program() {
    if (under_wine() && !prepare_wine())
        throw std::runtime_error("wine: the prefix could not be made");
    // The parent returns at once. If fork fails, pid_ becomes -1 and alive() is then false.
    pid_ = ::fork();
    if (pid_ != 0)
        return;
    if (::chdir(work_.c_str()) != 0)
        ::_exit(127);
    // The log is opened in append mode, so the output of several starts collects in one file.
    const int log = ::open(program_log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
    }
    if (display_.empty()) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("DISPLAY", display_.c_str(), 1);
    }
    ::setenv("VELKO_COM1", link_.c_str(), 1);
    // COM2 through COM8 (seven variables) are set empty, so only COM1 is offered to the program.
    for (int n = 2; n <= 8; ++n) ::setenv(("VELKO_COM" + std::to_string(n)).c_str(), "", 1);
    ::setenv("VELKO_PRESS", press_.c_str(), 1);
    if (under_wine()) {
        ::setenv("VELKO_DIALOG_LOG", windows_path(dialog_log_).c_str(), 1);
        ::setenv("VELKO_DIALOG_FILE",
                 file_to_open_.empty() ? "" : windows_path(file_to_open_).c_str(), 1);
        ::setenv("WINEPREFIX", (root_ / "prefix").c_str(), 1);
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("WINEDEBUG", "-all", 1);
        ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        const std::string exe = wine_exe();
        ::execlp("wine", "wine", exe.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setenv("VELKO_DIALOG_LOG", dialog_log_.c_str(), 1);
    ::setenv("VELKO_DIALOG_FILE", file_to_open_.c_str(), 1);
    ::execl(VELKO_EXE, VELKO_EXE, static_cast<char*>(nullptr));
    ::_exit(127);
}

bool ProgramRun::alive() {
    // waitpid reaps a child that has ended, so a later exit_code call cannot report its status.
    return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0;
}

bool ProgramRun::end_program() {
    if (pid_ <= 0)
        return true;
    ::kill(pid_, SIGTERM);
    // This polls for up to 5000 ms at the 20 ms step of wait_until, and falls back to SIGKILL when
    // the time runs out.
    const bool ended = wait_until([&] { return ::waitpid(pid_, nullptr, WNOHANG) != 0; }, 5000);
    if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    return ended;
}

void ProgramRun::kill_program() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

double ProgramRun::cpu_seconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // Fields after the command name in parentheses; utime and stime are 14 and 15.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    // The +2 skips the ") " after the command name, so the first word read is field 3 (state). The
    // loop adds fields 14 and 15. For example, utime 250 and stime 50 at 100 ticks per second give
    // 3.0 s. A stat file that cannot be read has no ')' and gives 0.
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i >= 14)
            ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string ProgramRun::dialogs() const {
    return read_all(dialog_log_);
}

std::string ProgramRun::program_log() const {
    return read_all(program_log_);
}

bool ProgramRun::wait_until(const std::function<bool()>& done, int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // done is checked before the clock, so a condition that is already true returns true even with
    // a timeout of 0. A wait can overrun by about one 20 ms step.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace velko::test
