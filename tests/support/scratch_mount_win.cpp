/*
 * On Windows every mount request gives false, unmounting does nothing, and the process number
 * comes from the system.
 */
#include <windows.h>

#include "support/scratch_mount.h"

namespace velko::test {

bool mount_tmpfs(const std::filesystem::path&, const std::string&, MountChange) {
    return false;
}

void unmount_tmpfs(const std::filesystem::path&) {}

long process_id() {
    return static_cast<long>(GetCurrentProcessId());
}

}  // namespace velko::test
