// The private runtime folder VELKO makes when the session has none.
#include "platform/runtime_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace velko {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a symbolic link reports its own mode, not its target's; the mask keeps the
// permission bits plus setuid, setgid and sticky.
mode_t mode_of(const std::string& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

class RuntimeDir : public ::testing::Test {
  protected:
    RuntimeDir() {
        char tmpl[] = "/tmp/velko-rt-XXXXXX";
        // mkdtemp fills the Xs of tmpl in place and returns it, so base names the fresh folder.
        base = ::mkdtemp(tmpl);
        expected = base + "/velko-runtime-" + std::to_string(::geteuid());
    }
    ~RuntimeDir() override { fs::remove_all(base); }
    std::string base, expected;
};

// The second call must return the same path and also set the loosened 0755 back to 0700.
TEST_F(RuntimeDir, IsMadePrivateOrMadeSo) {
    EXPECT_EQ(private_runtime_dir(base), expected);
    EXPECT_EQ(mode_of(expected), 0700u);
    ::chmod(expected.c_str(), 0755);
    EXPECT_EQ(private_runtime_dir(base), expected);
    EXPECT_EQ(mode_of(expected), 0700u);
}

TEST_F(RuntimeDir, ANameTakenByAFileGivesAFolderOfItsOwn) {
    std::ofstream(expected) << "x";
    const std::string got = private_runtime_dir(base);
    ASSERT_FALSE(got.empty());
    EXPECT_NE(got, expected);
    EXPECT_TRUE(fs::is_directory(got));
    EXPECT_EQ(mode_of(got), 0700u);
}

}  // namespace
}  // namespace velko
