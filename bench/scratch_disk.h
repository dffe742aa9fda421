#pragma once
// What the disk benchmarks share: a scratch root for their folders (under
// VELKO_BENCH_DIR, else the temporary folder), fresh folders with the earlier
// writeback done, and plain writes without a sync (the floor they compare to).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace velko::bench {

inline double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline std::filesystem::path& root() {
    static std::filesystem::path r;
    return r;
}

// `name` goes into the root's name and into the message when it cannot be made.
inline void make_root(const std::string& name) {
    const char* env = std::getenv("VELKO_BENCH_DIR");
    const std::filesystem::path base =
        env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path();
    std::string tmpl = (base / ("velko-" + name + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) {
        std::perror(("bench_" + name + ": mkdtemp").c_str());
        std::exit(2);
    }
    root() = tmpl;
}

// A new empty folder under the root, with everything written so far on the
// disk, so one run does not pay for the writeback of the one before.
inline std::filesystem::path fresh_folder(const std::string& what) {
    static int n = 0;
    const std::filesystem::path p = root() / (what + "-" + std::to_string(++n));
    std::filesystem::create_directory(p);
    ::sync();
    return p;
}

inline void drop_folder(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
    ::sync();
}

inline bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

inline bool write_plain(const std::filesystem::path& p, std::string_view bytes) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = write_all(fd, bytes);
    return ::close(fd) == 0 && ok;
}

}  // namespace velko::bench
