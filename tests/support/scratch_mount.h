#pragma once
// Test folders on a tmpfs of their own (as root on Linux), for a real full
// disk and a real read-only folder. Windows has no such mount: there every
// call says no, and those cases are left out of its test list.
#include <filesystem>
#include <string>

namespace velko::test {

enum class MountChange { mount, remount, remount_read_only };

// `options` as for mount(8) ("size=64k"); false when refused or not root.
bool mount_tmpfs(const std::filesystem::path& dir, const std::string& options, MountChange how);
void unmount_tmpfs(const std::filesystem::path& dir);

// This process's number, to keep the folders of parallel test runs apart.
long process_id();

}  // namespace velko::test
