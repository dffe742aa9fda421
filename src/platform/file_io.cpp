#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace velko {
namespace {
struct InjectedFailure {
    std::optional<std::string> reason;
    std::string under;
};
InjectedFailure& injected_failure() {
    static InjectedFailure f;
    return f;
}
}  // namespace

void set_write_failure_for_tests(std::optional<std::string> reason, std::string under) {
    injected_failure() = {std::move(reason), std::move(under)};
}

std::optional<std::string> read_whole_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return data;
}

WriteResult write_file_atomically(const std::filesystem::path& p, std::string_view bytes) {
    const auto& inject = injected_failure();
    if (inject.reason && p.string().starts_with(inject.under))
        return {false, *inject.reason};
    std::string tmpl = (p.parent_path() / ("." + p.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return {false, std::strerror(errno)};
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        return WriteResult{false, std::strerror(err)};
    };
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmpl.c_str());
        return {false, std::strerror(err)};
    }
    if (::rename(tmpl.c_str(), p.c_str()) != 0) {
        int err = errno;
        ::unlink(tmpl.c_str());
        return {false, std::strerror(err)};
    }
    return {true, {}};
}

}  // namespace velko
