/*
 * Checks the whole-file read and the atomic write on real files: bytes come back exactly, a
 * missing file or a folder reads as no file, and a missing parent folder gives an error with a
 * reason. The last test drives the folder_files.h helpers. Folder paths travel as UTF-8 and file
 * names as Windows-1252, and creating, writing, listing, renaming and opening must agree on one
 * name on disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/c_file.h"
#include "platform/file_io.h"
#include "platform/file_writer.h"
#include "platform/folder_files.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
  protected:
    void SetUp() override {
        // All tests in one process share this folder; TearDown removes it, so each test starts
        // empty.
        dir = fs::temp_directory_path() / ("velko-io-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FileIo, WritesAndReadsBytesUnchanged) {
    // The length is given explicitly because the literal holds a NUL. The NUL, CR LF and high
    // bytes would show any text translation or cut at zero.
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

// The program keeps folders as UTF-8 text. On Windows a std::string made
// into a path is read in the ANSI code page, which would turn "Jörg" into
// "JÃ¶rg" and lose "Ł" altogether; every file call goes through folder_files.h.
TEST_F(FileIo, AFolderWithLettersBeyondAsciiHoldsThePrintoutsUnderTheirOwnNames) {
    const std::u8string folder_name = u8"J\u00f6rg \u0141ukasz";
    const std::string folder =
        utf8_from_path(dir) + "/" + std::string(folder_name.begin(), folder_name.end());
    // The literal is split because a hex escape reads every hex digit that follows it, so "\xFCf"
    // would become one escape.
    const std::string name =
        "Pr\xFC"
        "fung_\x80.txt";  // Windows-1252, as the program names it
    const std::string bytes("\xFF\x00\r\n\xE4", 5);

    ASSERT_TRUE(fs::create_directories(folder_path(folder)));
    EXPECT_TRUE(fs::is_directory(dir / fs::path(folder_name)));  // the name the system shows
    ASSERT_TRUE(DiskFileWriter().replace(file_in_folder(folder, name), bytes).ok);
    EXPECT_EQ(read_whole_file(file_in_folder(folder, name)), bytes);
    // The Windows-1252 name passed to file_in_folder must appear on disk under its UTF-8 spelling.
    EXPECT_TRUE(fs::exists(dir / fs::path(folder_name) / fs::path(u8"Pr\u00fcfung_\u20ac.txt")));

    std::vector<std::string> listed;
    for (const fs::directory_entry& e : fs::directory_iterator(folder_path(folder)))
        listed.push_back(utf8_file_name(e.path()));
    ASSERT_EQ(listed, std::vector<std::string>{"Pr\xC3\xBC"
                                               "fung_\xE2\x82\xAC.txt"});
    // Listed names are UTF-8, so listed_file_in_folder, not file_in_folder, turns them back into a
    // path.
    EXPECT_EQ(read_whole_file(listed_file_in_folder(folder, listed[0])), bytes);

    const fs::path renamed = file_in_folder(folder, "\xC4nderung.txt");
    EXPECT_EQ(DiskFileWriter()
                  .rename_no_replace(listed_file_in_folder(folder, listed[0]), renamed)
                  .outcome,
              CreateResult::created);
    // Opening through the C library with the new name and reading the first byte shows the rename
    // moved the original contents.
    std::FILE* f = open_c_file(renamed, "rb");
    ASSERT_NE(f, nullptr);
    char first = 0;
    EXPECT_EQ(std::fread(&first, 1, 1, f), 1u);
    EXPECT_EQ(first, '\xFF');
    std::fclose(f);
}

}  // namespace
}  // namespace velko
