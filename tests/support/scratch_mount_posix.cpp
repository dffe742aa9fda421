/*
 * Mounts, remounts and detaches a tmpfs over a test folder through the Linux mount calls, and
 * refuses unless the effective user id is 0.
 */
#include <sys/mount.h>
#include <unistd.h>

#include "support/scratch_mount.h"

namespace velko::test {

bool mount_tmpfs(const std::filesystem::path& dir, const std::string& options, MountChange how) {
    if (::geteuid() != 0)
        return false;
    unsigned long flags = 0;
    // Every change but the first mount remounts the tmpfs already there; read-only adds MS_RDONLY
    // on top of MS_REMOUNT.
    if (how != MountChange::mount)
        flags |= MS_REMOUNT;
    if (how == MountChange::remount_read_only)
        flags |= MS_RDONLY;
    return ::mount("tmpfs", dir.c_str(), "tmpfs", flags, options.c_str()) == 0;
}

void unmount_tmpfs(const std::filesystem::path& dir) {
    ::umount2(dir.c_str(), MNT_DETACH);
}

long process_id() {
    return static_cast<long>(::getpid());
}

}  // namespace velko::test
