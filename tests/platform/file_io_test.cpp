#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_io.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velko-io-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FileIo, WritesAndReadsBytesUnchanged) {
    std::string bytes("\xFF\x00\r\n\x80", 5);
    ASSERT_TRUE(write_file_atomically(dir / "a.txt", bytes).ok);
    EXPECT_EQ(read_whole_file(dir / "a.txt"), bytes);
    EXPECT_FALSE(read_whole_file(dir / "missing.txt"));
}

TEST_F(FileIo, AFolderReadsAsNoFile) {
    fs::create_directories(dir / "velko.ini");
    EXPECT_FALSE(read_whole_file(dir / "velko.ini"));
}

TEST_F(FileIo, AMissingFolderIsAnErrorNotACrash) {
    auto r = write_file_atomically(dir / "nicht-da" / "x.txt", "x");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace velko
