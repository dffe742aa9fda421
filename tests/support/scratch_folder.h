#pragma once
// A fresh, empty folder per test, and as root a tmpfs over it that can be made
// read-only or tiny, so a full disk and a refusing folder are real.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "support/real_part.h"
#include "support/scratch_mount.h"

namespace velko::test {

class ScratchFolder : public ::testing::Test {
  protected:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = std::filesystem::temp_directory_path() /
              ("velko-store-" + std::to_string(process_id()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ScratchFolder() override {
        if (mounted_)
            unmount_tmpfs(dir);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A tmpfs of `size` over the folder; false when not root or refused.
    bool mount_tmpfs(const std::string& size) {
        options_ = "size=" + size;
        mounted_ = velko::test::mount_tmpfs(dir, options_, MountChange::mount);
        return mounted_;
    }
    bool set_read_only(bool ro) {
        return velko::test::mount_tmpfs(dir, options_,
                                        ro ? MountChange::remount_read_only : MountChange::remount);
    }
    bool resize(const std::string& size) {
        options_ = "size=" + size;
        return velko::test::mount_tmpfs(dir, options_, MountChange::remount);
    }

    // Empties the folder, for the next case of a table.
    void clear_folder() {
        for (const auto& e : std::filesystem::directory_iterator(dir))
            std::filesystem::remove_all(e.path());
    }

    // Names are as on disk (UTF-8).
    void write_file(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(write_file_atomically(dir / path_from_utf8(name), bytes).ok) << name;
    }
    std::optional<std::string> read_file(const std::string& name) const {
        return read_whole_file(dir / path_from_utf8(name));
    }
    // Every entry of the folder, hidden ones too, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(utf8_from_path(e.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir;

  private:
    bool mounted_ = false;
    std::string options_;
};

}  // namespace velko::test
