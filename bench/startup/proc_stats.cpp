/*
 * Samples a process's CPU use from /proc in two resolutions. The process total comes from its stat
 * line in clock ticks, and the per-thread run time and context switches come from each entry under
 * its task folder. sample_cpu gives up only when the stat line cannot be read; per-thread files
 * that are missing or unreadable add nothing.
 */
#include "proc_stats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Fields 14 and 15 of /proc/PID/stat; the name in field 2 may hold blanks, so
// count from the closing parenthesis.
std::optional<double> stat_cpu_ms(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    // The last ')' is used, so a name such as "a) b" still ends at the right place.
    auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // Skipping ") " leaves field 3 (the state) as the first token, which is why the count starts
    // at 3.
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int n = 3; n <= 15 && rest >> field; ++n) {
        if (n == 14)
            utime = std::stoull(field);
        if (n == 15)
            stime = std::stoull(field);
    }
    // Ticks to ms: at 100 ticks per second, utime 200 plus stime 50 gives 250 * 1000 / 100 = 2500
    // ms.
    return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::uint64_t context_switches(const std::filesystem::path& status) {
    std::ifstream in(status);
    std::string key;
    std::uint64_t value = 0, sum = 0;
    // Lines other than the two counters are skipped up to their end, so only a key at the start of
    // a line can match.
    while (in >> key) {
        if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
            if (in >> value)
                sum += value;
        } else {
            in.ignore(1 << 20, '\n');
        }
    }
    return sum;
}

}  // namespace

std::optional<CpuSample> sample_cpu(pid_t pid) {
    auto stat_ms = stat_cpu_ms(pid);
    if (!stat_ms)
        return std::nullopt;
    CpuSample s;
    s.stat_ms = *stat_ms;
    std::error_code ec;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    // With the error_code overload, an unreadable task folder yields an empty loop instead of an
    // exception.
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream sched(task.path() / "schedstat");
        unsigned long long run_ns = 0;
        // The first schedstat field is run time in ns: 5,000,000 ns adds 5 ms.
        if (sched >> run_ns)
            s.sched_ms += run_ns / 1e6;
        s.switches += context_switches(task.path() / "status");
    }
    return s;
}
