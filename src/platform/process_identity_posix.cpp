/*
 * Gets the host name and process id, and checks whether a process is alive, through POSIX calls.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/process_identity.h"

namespace velko {

std::string host_name() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "unbekannt";
    return name;
}

std::uint64_t process_id() {
    return static_cast<std::uint64_t>(::getpid());
}

bool process_running(std::uint64_t pid) {
    if (pid == 0 || pid > static_cast<std::uint64_t>(INT_MAX))
        return false;
    // Signal 0 only checks the process; any error other than ESRCH, such as EPERM, counts as
    // running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace velko
