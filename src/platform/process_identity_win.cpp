/*
 * Gets the host name, process id and whether a process is alive through Windows calls, with the
 * UTF-16 computer name turned into UTF-8.
 */
#include <windows.h>

#include "platform/process_identity.h"

namespace velko {
namespace {

std::string utf8_of(const wchar_t* text, int length) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

std::string host_name() {
    wchar_t name[256] = {};
    DWORD size = 255;
    // Prefers the DNS host name and falls back to the plain computer name; size is set again
    // because a failed call can change it.
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size) || size == 0) {
        size = 255;
        if (!GetComputerNameW(name, &size) || size == 0)
            return "unbekannt";
    }
    return utf8_of(name, static_cast<int>(size));
}

std::uint64_t process_id() {
    return GetCurrentProcessId();
}

bool process_running(std::uint64_t pid) {
    if (pid == 0 || pid > 0xFFFFFFFFu)
        return false;
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // ERROR_INVALID_PARAMETER means no process has this id; any other failure, such as access
    // denied, counts as running.
    if (!h)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
}

}  // namespace velko
