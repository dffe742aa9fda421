#include "platform/file_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velko {
namespace {

namespace fs = std::filesystem;

std::string reason(int err) {
    return std::strerror(err);
}

fs::path folder_of(const fs::path& p) {
    return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// ".<name>.XXXXXX" beside the target. A long name is cut (at a character
// boundary, as some file systems refuse broken UTF-8) so that the seven extra
// bytes do not push the temporary name over the file system's limit.
std::string temp_template(const fs::path& target) {
    constexpr std::size_t extra = 8;  // "." and ".XXXXXX"
    std::string name = target.filename().string();
    if (name.size() + extra > NAME_MAX) {
        std::size_t cut = NAME_MAX - extra;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return (folder_of(target) / ("." + name + ".XXXXXX")).string();
}

struct Temp {
    std::string path;
    std::string error;  // empty: written (and synced when asked)
};

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A hidden temporary file beside the target holding `bytes`, on the disk
// unless `sync` is false. When anything fails it is gone again.
Temp write_temp(const fs::path& target, std::string_view bytes, bool sync = true) {
    Temp t{temp_template(target), {}};
    int fd = ::mkostemp(t.path.data(), O_CLOEXEC);
    if (fd < 0) {
        t.error = reason(errno);
        return t;
    }
    // mkstemp makes the file private; a printout is as readable as any file.
    // Best effort: FAT, for one, refuses some modes and that must not fail the write.
    (void)::fchmod(fd, 0644);
    if (!write_all(fd, bytes) || (sync && ::fsync(fd) != 0)) {
        t.error = reason(errno);
        ::close(fd);
        ::unlink(t.path.c_str());
        return t;
    }
    // A network file system may report a failed write only here.
    if (::close(fd) != 0) {
        t.error = reason(errno);
        ::unlink(t.path.c_str());
    }
    return t;
}

// 0 when the folder entry is on the disk. A file system that cannot sync a
// folder, or a folder we may not open for reading, is not an error: there is
// nothing more we could do there.
int sync_folder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP)
        return 0;
    return err;
}

enum class Step { done, taken, refused, error };
struct StepResult {
    Step step;
    int err = 0;
};

StepResult step_failed(int err, bool refused) {
    if (err == EEXIST)
        return {Step::taken, err};
    return {refused ? Step::refused : Step::error, err};
}

StepResult rename_noreplace(const std::string& tmp, const fs::path& p) {
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, p.c_str(), RENAME_NOREPLACE) == 0)
        return {Step::done};
    const int err = errno;
    return step_failed(err, err == EINVAL || err == ENOSYS || err == EOPNOTSUPP);
}

StepResult link_then_unlink(const std::string& tmp, const fs::path& p) {
    if (::link(tmp.c_str(), p.c_str()) == 0) {
        // The file is in place; a temporary name left over would only be a
        // hidden second name of it.
        ::unlink(tmp.c_str());
        return {Step::done};
    }
    const int err = errno;
    return step_failed(err, err == EPERM || err == EOPNOTSUPP || err == ENOSYS);
}

// Claims the name with an empty file that only we can have created, then puts
// the content over it. A crash in between leaves that empty file, never a
// half-written one.
StepResult claim_then_rename(const std::string& tmp, const fs::path& p) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return step_failed(errno, false);
    ::close(fd);
    if (::rename(tmp.c_str(), p.c_str()) != 0) {
        const int err = errno;
        ::unlink(p.c_str());
        return {Step::error, err};
    }
    return {Step::done};
}

StepResult move_into_place(const std::string& tmp, const fs::path& p, DiskFileWriter::Move first) {
    using Move = DiskFileWriter::Move;
    StepResult r{Step::refused};
    if (first == Move::rename_noreplace)
        r = rename_noreplace(tmp, p);
    if (r.step == Step::refused && first != Move::claim_then_rename)
        r = link_then_unlink(tmp, p);
    if (r.step == Step::refused)
        r = claim_then_rename(tmp, p);
    return r;
}

// The written temporary file `t` under the name `p`, replacing nothing; when
// that fails it is gone again.
CreateResult temp_into_place(const Temp& t, const fs::path& p, DiskFileWriter::Move first) {
    if (!t.error.empty())
        return {CreateResult::failed, t.error};
    const StepResult r = move_into_place(t.path, p, first);
    if (r.step == Step::done)
        return {CreateResult::created, {}};
    ::unlink(t.path.c_str());
    if (r.step == Step::taken)
        return {CreateResult::taken, {}};
    return {CreateResult::failed, reason(r.err)};
}

}  // namespace

WriteResult DiskFileWriter::replace(const fs::path& p, std::string_view bytes) {
    Temp t = write_temp(p, bytes);
    if (!t.error.empty())
        return {false, t.error};
    if (::rename(t.path.c_str(), p.c_str()) != 0) {
        const int err = errno;
        ::unlink(t.path.c_str());
        return {false, reason(err)};
    }
    if (int err = sync_folder(folder_of(p)))
        return {false, reason(err)};
    return {true, {}};
}

CreateResult DiskFileWriter::create_new(const fs::path& p, std::string_view bytes) {
    const CreateResult c = temp_into_place(write_temp(p, bytes), p, first_);
    if (c.outcome != CreateResult::created)
        return c;
    // Without the folder on the disk a power cut could still lose the file;
    // then it is better not there at all and kept by the caller.
    if (int err = sync_folder(folder_of(p))) {
        ::unlink(p.c_str());
        return {CreateResult::failed, reason(err)};
    }
    return {CreateResult::created, {}};
}

DiskFileWriter::~DiskFileWriter() {
    for (const auto& [folder, fd] : open_) ::close(static_cast<int>(fd));
}

CreateResult DiskFileWriter::create_new_pending(const fs::path& p, std::string_view bytes) {
    {
        const std::lock_guard<std::mutex> lock(open_mutex_);
        const fs::path folder = folder_of(p);
        if (!open_.count(folder)) {
            const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0)
                open_[folder] = dir;
        }
    }
    // Written under a temporary name and moved into place whole, unsynced: a
    // crash mid-write leaves a hidden temporary file, never a short printout
    // under a printout's name. The batch's sync comes later.
    return temp_into_place(write_temp(p, bytes, false), p, first_);
}

CreateResult DiskFileWriter::create_exclusive(const fs::path& p, std::string_view bytes) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return {CreateResult::taken, {}};
        return {CreateResult::failed, reason(errno)};
    }
    int err = write_all(fd, bytes) ? 0 : errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err) {
        ::unlink(p.c_str());
        return {CreateResult::failed, reason(err)};
    }
    return {CreateResult::created, {}};
}

AppendResult DiskFileWriter::append(const fs::path& p, std::string_view bytes) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return {AppendResult::cannot_open, reason(errno)};
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        const int err = errno;
        ::close(fd);
        return {AppendResult::failed, reason(err)};
    }
    int err = write_all(fd, bytes) && ::fdatasync(fd) == 0 ? 0 : errno;
    if (err) {
        // Best effort: a full disk still lets a file shrink.
        if (::ftruncate(fd, before.st_size) == 0)
            (void)::fdatasync(fd);
    }
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err)
        return {AppendResult::failed, reason(err)};
    return {AppendResult::appended, {}};
}

// One syncfs writes every file of the folder's file system and reports a
// write-back error of any of them since the folder was opened; where the
// system has no syncfs, each file is synced on its own.
DurableResult DiskFileWriter::make_durable(const fs::path& folder,
                                           const std::vector<fs::path>& files) {
    if (files.empty())
        return {};
    // The folder as the batch's first file opened it; else opened now, which
    // sees only the errors from here on.
    int dir = -1;
    {
        const std::lock_guard<std::mutex> lock(open_mutex_);
        if (const auto it = open_.find(folder_of(files.front())); it != open_.end()) {
            dir = static_cast<int>(it->second);
            open_.erase(it);
        }
    }
    if (dir < 0)
        dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return {false, reason(errno)};
    int err = ::syncfs(dir) == 0 ? 0 : errno;
    if (err == ENOSYS) {
        err = 0;
        for (const fs::path& f : files) {
            const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT)
                continue;  // renamed or deleted since: its new place is the user's
            if (fd < 0 || ::fdatasync(fd) != 0)
                err = errno;
            if (fd >= 0)
                ::close(fd);
            if (err)
                break;
        }
    }
    ::close(dir);
    if (err == 0)
        err = sync_folder(folder);
    if (err)
        return {false, reason(err)};
    return {};
}

}  // namespace velko
