// velko_soak_real: many read-outs in a row through the real velko program, in
// real time over a pseudo-terminal, with the simulated adapter on the far side.
// Each printout comes unasked once the one before is on disk, and each
// transfer ends only after the program's 2 s of silence, so 1,000 take about
// 45 minutes. Checks every file byte for byte and measures the program's
// resident memory and open descriptors after the 10th and the last read-out.
//
//   velko_soak_real --velko BUILD/velko [--count 1000] [--length 600] [--keep]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "proc_status.h"
#include "sim/pty_runner.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Options from the command line; `velko` is turned into an absolute path before use, and `count`
// must be at least 1.
struct Args {
    std::string velko;
    int count = 1000;
    std::size_t length = 600;
    bool keep = false;
};

// A field left at -1 was not read.
struct Sample {
    long rss_kib = -1;
    long hwm_kib = -1;
    int fds = -1;
};

// status_kb gives -1 when the process's status file cannot be opened. Descriptors are counted as
// the entries of /proc/PID/fd, and counting stops at the first error with the count so far.
Sample sample(pid_t pid) {
    Sample s;
    s.rss_kib = velko::bench::status_kb("VmRSS", pid);
    s.hwm_kib = velko::bench::status_kb("VmHWM", pid);
    std::error_code ec;
    s.fds = 0;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        ++s.fds;
    return s;
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stored form: 0xFF, byte i of the text XOR (i mod 255), CR LF.
std::string unscrambled(const std::string& file) {
    std::string text;
    // Anything shorter than 3 bytes or without the 0xFF lead gives a marker in place of text.
    if (file.size() < 3 || static_cast<unsigned char>(file[0]) != 0xFF)
        return "<not scrambled>";
    // Walks from index 1 to size minus 3, which skips the leading 0xFF and the trailing CR LF. The
    // key is the byte's index in the file, so the first text byte is XORed with 1. Example: a file
    // FF 41 42 0D 0A yields 0x40 and 0x40.
    for (std::size_t i = 1; i + 2 < file.size(); ++i)
        text += static_cast<char>(static_cast<unsigned char>(file[i]) ^ (i % 255));
    return text;
}

// Files whose name starts with a dot are left out. The set is sorted, so main can find a
// read-out's new file by comparing it with the names seen before.
std::set<std::string> printout_names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (e.path().extension() == ".txt" && n[0] != '.')
            names.insert(n);
    }
    return names;
}

// An unknown option, or one that needs a value and comes last, prints the usage and exits with 2.
// A --count that atoi cannot read becomes 0 and is refused below.
Args parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--velko" && has_value)
            a.velko = argv[++i];
        else if (arg == "--count" && has_value)
            a.count = std::atoi(argv[++i]);
        else if (arg == "--length" && has_value)
            a.length = static_cast<std::size_t>(std::atol(argv[++i]));
        else if (arg == "--keep")
            a.keep = true;
        else {
            std::fprintf(stderr,
                         "usage: velko_soak_real --velko PATH [--count N] "
                         "[--length BYTES] [--keep]\n");
            std::exit(2);
        }
    }
    if (a.velko.empty() || a.count < 1) {
        std::fprintf(stderr, "velko_soak_real: --velko PATH is needed\n");
        std::exit(2);
    }
    a.velko = fs::absolute(a.velko).string();  // the program starts in another folder
    return a;
}

// The child moves into `dir`, so the program stores its printouts there. COM1 points at the
// pseudo-terminal link, and COM2 to COM8 are set empty. If chdir or exec fails, the child exits
// with 127, which main's waitpid check then sees as the program having ended.
pid_t start_velko(const Args& a, const fs::path& dir, const std::string& link) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0)
            ::_exit(127);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("VELKO_COM1", link.c_str(), 1);
        for (int n = 2; n <= 8; ++n) ::setenv(("VELKO_COM" + std::to_string(n)).c_str(), "", 1);
        ::execl(a.velko.c_str(), a.velko.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    const Args args = parse(argc, argv);
    char tmpl[] = "/tmp/velko-soak-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = tmpl;
    const std::string link = (dir / "com1").string();

    velko::sim::AdapterConfig c;
    c.speed = 9600;
    c.plugged_in_at_start = true;
    c.printout.length = args.length;
    c.burst_size = args.length;  // one burst: the silence after it is the program's 2 s
    velko::sim::AdapterMachine machine(c);
    velko::sim::RunnerOptions o;
    o.link = link;
    o.log = [](const std::string&) {};
    velko::sim::PtyRunner runner(machine, o);
    std::string error;
    if (!runner.open(&error)) {
        std::fprintf(stderr, "velko_soak_real: %s\n", error.c_str());
        return 1;
    }
    // The runner serves the pseudo-terminal on its own thread while main polls the folder.
    std::thread line([&] { runner.run(); });
    const pid_t pid = start_velko(args, dir, link);
    const auto t0 = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };

    int failures = 0;
    Sample at10, at_end;
    std::set<std::string> seen;
    // Waits at most 20 s for the program to open the line. If it never does, the loop still runs,
    // and the first read-out times out.
    while (!runner.pc_connected() && seconds() < 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Any failure from the round before ends the loop, not only a timeout.
    for (int i = 1; i <= args.count && failures == 0; ++i) {
        runner.request_printout();
        const auto since = Clock::now();
        std::set<std::string> now;
        // Polls every 50 ms until at least one new file appears. The round fails after 30 s, or
        // once waitpid reports the program gone (any nonzero result).
        while ((now = printout_names(dir)).size() < seen.size() + 1) {
            if (Clock::now() - since > std::chrono::seconds(30) ||
                ::waitpid(pid, nullptr, WNOHANG)) {
                std::fprintf(stderr, "read-out %d: no new file within 30 s\n", i);
                ++failures;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (failures)
            break;
        // More than one new file is a failure, but this round's content check still runs.
        if (now.size() != seen.size() + 1) {
            std::fprintf(stderr, "read-out %d: %zu new files\n", i, now.size() - seen.size());
            ++failures;
        }
        std::string name;
        // With several new files, the last one in sorted order is the one checked.
        for (const auto& n : now)
            if (!seen.count(n))
                name = n;
        const std::string sent = runner.with_machine(
            [&](velko::sim::LineMachine&) { return machine.last_printout().text; });
        if (unscrambled(file_bytes(dir / name)) != sent) {
            std::fprintf(stderr, "read-out %d: %s is not the printout sent\n", i, name.c_str());
            ++failures;
        }
        // The next round then expects exactly one file more than now.
        seen = now;
        if (i == 10)
            at10 = sample(pid);
        if (i == args.count)
            at_end = sample(pid);
        if (i == 10 || i % 100 == 0) {
            const Sample s = sample(pid);
            std::fprintf(stderr, "after %d: VmRSS %ld KiB, %d open descriptors\n", i, s.rss_kib,
                         s.fds);
        }
        if (i % 50 == 0)
            std::fprintf(stderr, "%d read-outs, %.0f s\n", i, seconds());
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // The line thread is stopped only after the program has been ended and reaped.
    runner.request_stop();
    line.join();
    runner.close();

    std::printf("read-outs: %zu files of %d, %d faults, %.0f s\n", seen.size(), args.count,
                failures, seconds());
    std::printf("after the 10th:  VmRSS %ld KiB, VmHWM %ld KiB, %d open descriptors\n",
                at10.rss_kib, at10.hwm_kib, at10.fds);
    std::printf("after the last:  VmRSS %ld KiB, VmHWM %ld KiB, %d open descriptors\n",
                at_end.rss_kib, at_end.hwm_kib, at_end.fds);
    if (!args.keep)
        fs::remove_all(dir);
    else
        std::printf("files kept in %s\n", dir.c_str());
    // Exits with 0 only with no failure and exactly `count` printout files in the folder.
    return failures == 0 && static_cast<int>(seen.size()) == args.count ? 0 : 1;
}
