#pragma once
// What /proc tells about a running process's CPU use.
#include <sys/types.h>

#include <cstdint>
#include <optional>

struct CpuSample {
    double stat_ms = 0;          // utime + stime of the whole process (clock-tick resolution)
    double sched_ms = 0;         // run time of its live threads, nanosecond resolution
    std::uint64_t switches = 0;  // voluntary + involuntary context switches of its live threads
};

std::optional<CpuSample> sample_cpu(pid_t pid);
