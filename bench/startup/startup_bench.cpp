// velko_startup_bench: for each program given, in one run and on the same
// machine state: the time from process start until its window is mapped on
// the X server, its peak memory (max RSS), and the CPU it uses while it sits
// idle after start-up. Needs an X server without a window manager (run.sh
// starts one with xvfb-run), because it watches the root window for the map.
//
//   velko_startup_bench --data DIR [--runs N] [--idle S] [--settle S] [--keep]
//                       LABEL=PROGRAM [LABEL=PROGRAM ...]
//
// Each program runs in a working folder of its own under /tmp that holds a
// copy of every file of DIR. One uncounted warm-up run per program fills the
// page cache and lets a program write its first-start files, so the counted
// runs are ordinary starts.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "proc_stats.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Filled by parse. runs is at least 1, and idle_s and settle_s are in seconds. programs keeps
// command-line order, which is also the order of the runs and of the table rows.
struct Options {
    fs::path data;
    int runs = 5;
    double idle_s = 10;
    double settle_s = 1;
    bool keep = false;
    std::vector<std::pair<std::string, std::string>> programs;  // label, path
};

// Differences between two sample_cpu calls. The two ms values cover the idle span, and
// switches_per_s is divided by the span actually measured.
struct IdleResult {
    double stat_ms = 0, sched_ms = 0, switches_per_s = 0;
};

// One start of a program. shown_ms is set even when no window came (time to time-out or exit).
// maxrss_kb is the peak until it was stopped, and idle is set only on an idle run whose window
// appeared and whose two samples both succeeded.
struct RunResult {
    bool shown = false;
    double shown_ms = 0;
    long maxrss_kb = 0;
    std::string title;
    std::optional<IdleResult> idle;
};

// title comes from the warm-up run, timed holds the counted runs, and idle_run is one extra start
// used only for the idle columns and the after-idle RSS.
struct ProgramResults {
    std::string label, path, title;
    fs::path workdir;
    std::vector<RunResult> timed;
    RunResult idle_run;
    int failures = 0;
};

// Prints to stderr and exits with status 2; used for bad arguments and for set-up failures.
[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "velko_startup_bench: %s\n", why.c_str());
    std::exit(2);
}

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Top-level windows are children of the root; with no window manager their
// MapNotify reaches a client that selected SubstructureNotify on the root.
class WindowWatch {
  public:
    // XOpenDisplay(nullptr) uses $DISPLAY. The root selection is made before any program starts,
    // and XSync makes the server apply it before the constructor returns, so no map is missed.
    WindowWatch() {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_)
            die("cannot open the X display (start under xvfb-run -a)");
        XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
        net_wm_pid_ = XInternAtom(dpy_, "_NET_WM_PID", False);
        net_wm_name_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
        utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
        XSync(dpy_, False);
    }
    ~WindowWatch() { XCloseDisplay(dpy_); }
    // The X connection's socket: polled while waiting, and closed in each forked child.
    int fd() const { return ConnectionNumber(dpy_); }

    // True once a window of `pid` is mapped; false on time-out or when the
    // process has ended (left unreaped for the caller's rusage).
    bool wait_for_window(pid_t pid, double timeout_s, std::string& title) {
        // Each pass handles queued events first, then checks for exit, then sleeps in poll. A
        // window mapped just before the process ended still counts. WNOWAIT leaves the ended child
        // unreaped; with WNOHANG a still-running child leaves si_pid 0, hence that check.
        const auto start = Clock::now();
        while (seconds_since(start) < timeout_s) {
            while (XPending(dpy_)) {
                XEvent e;
                XNextEvent(dpy_, &e);
                // Windows without a readable _NET_WM_PID give -1 and never match, so other
                // clients' maps are ignored.
                if (e.type == MapNotify && window_pid(e.xmap.window) == pid) {
                    title = window_title(e.xmap.window);
                    return true;
                }
            }
            siginfo_t info{};
            if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
                return false;
            pollfd p{fd(), POLLIN, 0};
            // Wakes at once on X data, else after 2 ms to recheck exit and time-out.
            poll(&p, 1, 2);
        }
        return false;
    }

    // The XSync round trip brings in every event generated so far, and all of them are discarded.
    // The next wait then sees only maps that happen after this call.
    void drain() {
        XSync(dpy_, False);
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
        }
    }

  private:
    // Xlib hands format-32 data back as an array of long, so the one CARDINAL is read as unsigned
    // long. Any other type, format or count gives -1.
    long window_pid(Window w) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(dpy_, w, net_wm_pid_, 0, 1, False, XA_CARDINAL, &type, &format, &n,
                               &after, &data) == Success &&
            data && n == 1 && format == 32)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return pid;
    }

    // Asks for up to 256 32-bit units (1024 bytes); a longer title is cut there. For 8-bit data n
    // counts bytes. The title stays empty when the property is absent.
    std::string window_title(Window w) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(dpy_, w, net_wm_name_, 0, 256, False, utf8_, &type, &format, &n,
                               &after, &data) == Success &&
            data)
            title.assign(reinterpret_cast<char*>(data), n);
        if (data)
            XFree(data);
        return title;
    }

    Display* dpy_ = nullptr;
    Atom net_wm_pid_ = None, net_wm_name_ = None, utf8_ = None;
};

// In the child, the X socket is closed so the program does not hold the bench's connection. A
// failed chdir exits 126 and a failed exec 127, which the wait sees as an exit without a window.
// The program gets no arguments and inherits the environment.
pid_t start_program(const std::string& path, const fs::path& workdir, int x_fd) {
    pid_t pid = fork();
    if (pid < 0)
        die("fork failed");
    if (pid > 0)
        return pid;
    close(x_fd);
    if (chdir(workdir.c_str()) != 0)
        _exit(126);
    unsetenv("QT_QPA_PLATFORM");  // the real X server, not offscreen
    // Opened after chdir, so it lands in the working folder. Append mode keeps the output of every
    // run; if opening fails, output goes to the bench's own stdout and stderr.
    FILE* log = std::fopen("program_output.log", "a");
    if (log) {
        dup2(fileno(log), STDOUT_FILENO);
        dup2(fileno(log), STDERR_FILENO);
    }
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Ends the program and returns its peak resident memory in KiB.
long stop_program(pid_t pid) {
    // Polls every 10 ms. After 5 s, SIGKILL is sent again on each pass until wait4 reaps the
    // child. The first wait4 also reaps a child that had already ended. ru stays zero if nothing
    // is reaped.
    kill(pid, SIGTERM);
    rusage ru{};
    int status = 0;
    const auto start = Clock::now();
    while (wait4(pid, &status, WNOHANG, &ru) == 0) {
        if (seconds_since(start) > 5)
            kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ru.ru_maxrss;
}

// The settle sleep keeps start-up work that finishes after the map out of the sample. The span is
// measured rather than taken as idle_s because sleeps can overrun. For example, 50 switches over
// 10.0 s give 5 per s.
std::optional<IdleResult> measure_idle(pid_t pid, const Options& o) {
    std::this_thread::sleep_for(std::chrono::duration<double>(o.settle_s));
    auto a = sample_cpu(pid);
    const auto t = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(o.idle_s));
    auto b = sample_cpu(pid);
    const double span = seconds_since(t);
    if (!a || !b)
        return std::nullopt;
    return IdleResult{b->stat_ms - a->stat_ms, b->sched_ms - a->sched_ms,
                      static_cast<double>(b->switches - a->switches) / span};
}

// Events are drained before t0, and t0 is taken just before fork, so shown_ms includes fork and
// exec. The wait times out after 30 s. stop_program runs whether or not a window came, so every
// child is reaped and gives an RSS.
RunResult run_once(WindowWatch& x, const ProgramResults& p, const Options& o, bool idle) {
    RunResult r;
    x.drain();
    const auto t0 = Clock::now();
    pid_t pid = start_program(p.path, p.workdir, x.fd());
    r.shown = x.wait_for_window(pid, 30, r.title);
    r.shown_ms = seconds_since(t0) * 1000;
    if (r.shown && idle)
        r.idle = measure_idle(pid, o);
    r.maxrss_kb = stop_program(pid);
    return r;
}

// The value lambda consumes the next argument. Options and LABEL=PROGRAM pairs may be mixed in any
// order. --runs 0, or a non-number, becomes 1. --idle and --settle use atof unchecked, and any
// argument with '=' after its first character is a program, its label becoming a folder name.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                die("missing value after " + a);
            return argv[++i];
        };
        if (a == "--data")
            o.data = value();
        else if (a == "--runs")
            o.runs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--idle")
            o.idle_s = std::atof(value().c_str());
        else if (a == "--settle")
            o.settle_s = std::atof(value().c_str());
        else if (a == "--keep")
            o.keep = true;
        else if (auto eq = a.find('='); eq != std::string::npos && eq > 0)
            o.programs.emplace_back(a.substr(0, eq), a.substr(eq + 1));
        else
            die("unknown argument " + a);
    }
    if (o.data.empty() || o.programs.empty())
        die("usage: velko_startup_bench --data DIR [--runs N] [--idle S] [--settle S] [--keep] "
            "LABEL=PROGRAM...");
    return o;
}

// mkdtemp replaces the X's with a unique suffix and creates the folder. Only regular files
// directly in DIR are copied, not subfolders. With a repeated label the folder already exists, and
// copy_file throws because the files are already there.
fs::path make_workdirs(const Options& o, std::vector<ProgramResults>& results) {
    char tmpl[] = "/tmp/velko_startup_bench.XXXXXX";
    if (!mkdtemp(tmpl))
        die("cannot create a temporary folder");
    const fs::path root = tmpl;
    for (const auto& [label, path] : o.programs) {
        if (access(path.c_str(), X_OK) != 0)
            die(path + " is not an executable");
        ProgramResults p;
        p.label = label;
        // Made absolute because the child changes into the working folder before execl.
        p.path = fs::absolute(path);
        p.workdir = root / label;
        fs::create_directory(p.workdir);
        for (const auto& f : fs::directory_iterator(o.data))
            if (f.is_regular_file())
                fs::copy_file(f.path(), p.workdir / f.path().filename());
        results.push_back(p);
    }
    return root;
}

// Takes a copy to sort. Callers pass a non-empty vector. {3,1,2,4} sorts to 1 2 3 4 and gives
// (2+3)/2 = 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Only runs that showed a window count. The counted runs' RSS is their peak until being stopped
// right after the map, hence "at window". The % core column uses idle_s rather than the measured
// span: 50 ms over 10 s is 0.50%.
void print_table(const std::vector<ProgramResults>& results, const Options& o) {
    std::printf("\nstart -> window mapped: %d counted runs per program (after one warm-up run)\n",
                o.runs);
    // Read after all runs, so it reflects the load during the bench.
    std::ifstream load("/proc/loadavg");
    std::string one, five;
    if (load >> one >> five)
        std::printf("machine load average (1 min, 5 min) at the end: %s %s on %ld cores\n",
                    one.c_str(), five.c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("idle: CPU over %.0f s, measured from %.1f s after the window was mapped\n\n",
                o.idle_s, o.settle_s);
    std::printf("%-22s %10s %8s %8s %12s %12s %11s %10s %11s\n", "program", "start ms", "min",
                "max", "RSS MiB", "RSS MiB", "idle CPU", "idle CPU", "wakeups");
    std::printf("%-22s %10s %8s %8s %12s %12s %11s %10s %11s\n", "", "median", "", "", "at window",
                "after idle", "ms", "% core", "per s");
    for (const auto& p : results) {
        std::vector<double> ms, rss;
        for (const auto& r : p.timed)
            if (r.shown) {
                ms.push_back(r.shown_ms);
                rss.push_back(r.maxrss_kb / 1024.0);
            }
        if (ms.empty()) {
            std::printf("%-22s no window appeared (see %s/program_output.log)\n", p.label.c_str(),
                        p.workdir.c_str());
            continue;
        }
        const auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
        std::printf("%-22s %10.0f %8.0f %8.0f %12.1f %12.1f", p.label.c_str(), median(ms), *lo, *hi,
                    median(rss), p.idle_run.maxrss_kb / 1024.0);
        if (const auto& i = p.idle_run.idle)
            std::printf(" %11.1f %10.2f %11.1f\n", i->sched_ms,
                        100 * i->sched_ms / (o.idle_s * 1000), i->switches_per_s);
        else
            std::printf(" %11s %10s %11s\n", "-", "-", "-");
    }
    std::printf(
        "\nidle CPU is the threads' run time from /proc/PID/task/*/schedstat; the same span "
        "from /proc/PID/stat (utime+stime, 10 ms ticks):");
    for (const auto& p : results)
        if (p.idle_run.idle)
            std::printf(" %s %.0f ms;", p.label.c_str(), p.idle_run.idle->stat_ms);
    std::printf("\nwakeups per s are the context switches of all its threads while idle.\n");
    // The first program against the last (the floor), in medians of this run.
    std::vector<double> first, last;
    // results is never empty, since parse requires a program. The ratio is printed only for two or
    // more programs that each had a shown run.
    for (const auto& r : results.front().timed)
        if (r.shown)
            first.push_back(r.shown_ms);
    for (const auto& r : results.back().timed)
        if (r.shown)
            last.push_back(r.shown_ms);
    if (results.size() > 1 && !first.empty() && !last.empty())
        std::printf("start-up ratio %s / %s: %.2f\n", results.front().label.c_str(),
                    results.back().label.c_str(), median(first) / median(last));
}

}  // namespace

// Order: all warm-ups, then the counted runs interleaved program by program, then one idle run per
// program. Only the idle runs sleep through the settle and idle spans.
int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    std::vector<ProgramResults> results;
    const fs::path root = make_workdirs(o, results);
    // Created after the folders and before any program starts, and shared by every run.
    WindowWatch x;

    for (auto& p : results) {
        RunResult warm = run_once(x, p, o, false);
        if (!warm.shown)
            std::fprintf(stderr, "%s: no window in the warm-up run\n", p.label.c_str());
        p.title = warm.title;
    }
    // Interleaved, so that a slow spell of the machine hits both alike.
    for (int r = 0; r < o.runs; ++r)
        for (auto& p : results) p.timed.push_back(run_once(x, p, o, false));
    for (auto& p : results) p.idle_run = run_once(x, p, o, true);

    for (const auto& p : results) {
        std::printf("%s: %s\n  window title \"%s\"\n  runs (ms):", p.label.c_str(), p.path.c_str(),
                    p.title.c_str());
        for (const auto& r : p.timed) std::printf(r.shown ? " %.0f" : " none", r.shown_ms);
        std::printf("\n");
    }
    print_table(results, o);

    // Only counted runs decide this; a failed warm-up or idle run alone does not keep the folders
    // and their logs.
    bool all_shown = true;
    for (const auto& p : results)
        for (const auto& r : p.timed) all_shown = all_shown && r.shown;
    if (o.keep || !all_shown)
        std::printf("\nworking folders kept in %s\n", root.c_str());
    else
        fs::remove_all(root);
    return 0;
}
