// DiskFileWriter's rename that never replaces a file.
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/file_writer.h"

namespace velko {

CreateResult DiskFileWriter::rename_no_replace(const std::filesystem::path& from,
                                               const std::filesystem::path& to) {
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {CreateResult::created, {}};
    const int err = errno;
    if (err == EEXIST)
        return {CreateResult::taken, {}};
    // Only a file system without the flag goes on to the check below.
    if (err != EINVAL && err != ENOSYS)
        return {CreateResult::failed, std::strerror(err)};
#endif
    std::error_code ec;
    if (std::filesystem::exists(to, ec))
        return {CreateResult::taken, {}};
    if (ec)
        return {CreateResult::failed, ec.message()};
    std::filesystem::rename(from, to, ec);
    if (ec)
        return {CreateResult::failed, ec.message()};
    return {CreateResult::created, {}};
}

}  // namespace velko
