/*
 * Helpers for the simulators' command-line programs. Signal handlers never act themselves: each
 * writes one byte, 'q' or 'p', into the runner's wake pipe, whose descriptor is kept in a global
 * because a handler cannot reach the runner. There are also number parsing for options, a result
 * file writer and a note naming the link.
 */
#include "sim/sim_main_support.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "sim/pty_runner.h"

namespace velko::sim {
namespace {

volatile sig_atomic_t g_wake_fd = -1;

void wake(char what) {
    // errno is saved and restored because write() inside a handler could otherwise change the
    // errno seen by the interrupted code.
    const int saved = errno;
    if (g_wake_fd >= 0)
        (void)!write(g_wake_fd, &what, 1);
    errno = saved;
}

void on_stop_signal(int) {
    wake('q');
}

void on_print_signal(int) {
    wake('p');
}

}  // namespace

void install_stop_and_print_signals(PtyRunner& runner) {
    g_wake_fd = runner.wake_fd();
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_stop_signal;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);
    sa.sa_handler = on_print_signal;
    sigaction(SIGUSR1, &sa, nullptr);
    // Ignoring SIGPIPE makes a write to a closed pipe or socket fail with EPIPE instead of ending
    // the program.
    signal(SIGPIPE, SIG_IGN);
}

bool to_number(const char* s, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s, &end);
    // For example, "12.5" gives true, while "12x", "-1" and "" give false.
    return errno == 0 && end != s && *end == '\0' && out >= 0;
}

bool write_result_file(const char* program, const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A file that could not be opened fails the write too, so it reaches this message as well.
    if (out.flush())
        return true;
    std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
    return false;
}

std::string link_note(const std::string& link) {
    return link.empty() ? "" : " (link " + link + ")";
}

}  // namespace velko::sim
