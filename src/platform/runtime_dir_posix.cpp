#include "platform/runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace velko {

namespace {

// A folder only this user can enter, owned by him; fixed up when it is his.
bool private_folder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

}  // namespace

std::string private_runtime_dir(const std::string& base) {
    const std::string path = base + "/velko-runtime-" + std::to_string(::geteuid());
    if (private_folder(path))
        return path;
    // The name is taken by someone else: a fresh one of our own (mode 0700).
    std::string templ = path + "-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr)
        return {};
    return buf.data();
}

void ensure_runtime_dir() {
    const char* now = std::getenv("XDG_RUNTIME_DIR");
    if (now && *now)
        return;
    const std::string dir = private_runtime_dir();
    if (!dir.empty())
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

}  // namespace velko
