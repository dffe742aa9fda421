#include "platform/file_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/file_io.h"
#include "support/scratch_folder.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;
using Move = DiskFileWriter::Move;

const std::string kBytes("\xFF\x60\x00\r\n\x80", 6);

// Not the private mode of a temporary file (Windows knows only "read-only").
void expect_readable_by_all(const fs::path& p) {
    using fs::perms;
    const perms readable =
        perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
    EXPECT_EQ(fs::status(p).permissions() & readable, readable) << p;
}

// Every test runs once per way of moving the file into place, so the
// fallbacks for file systems we do not have here are run too.
class EachWay : public ScratchFolder, public ::testing::WithParamInterface<Move> {
  protected:
    DiskFileWriter files{GetParam()};
};

const auto kEachWay =
    ::testing::Values(Move::rename_noreplace, Move::link, Move::claim_then_rename);
std::string way_name(const ::testing::TestParamInfo<Move>& c) {
    switch (c.param) {
        case Move::rename_noreplace:
            return "rename_noreplace";
        case Move::link:
            return "link";
        default:
            return "claim_then_rename";
    }
}

class CreateNew : public EachWay {};
INSTANTIATE_TEST_SUITE_P(EachWay, CreateNew, kEachWay, way_name);

TEST_P(CreateNew, WritesTheBytesReadableByAllAndLeavesNothingElse) {
    const CreateResult r = files.create_new(dir / "a.txt", kBytes);
    ASSERT_EQ(r.outcome, CreateResult::created) << r.error;
    EXPECT_EQ(read_file("a.txt"), kBytes);
    EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
    expect_readable_by_all(dir / "a.txt");
}

TEST_P(CreateNew, NeverReplacesAFileAndLeavesNoTemporaryFile) {
    write_file("a.txt", "alt");
    const CreateResult r = files.create_new(dir / "a.txt", kBytes);
    EXPECT_EQ(r.outcome, CreateResult::taken);
    EXPECT_EQ(read_file("a.txt"), "alt");
    EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

// A link to nowhere does not "exist" for a name test, but the name is taken:
// writing through it would put the printout somewhere else.
TEST_P(CreateNew, ADanglingLinkTakesTheName) {
    fs::create_symlink(dir / "elsewhere.txt", dir / "a.txt");
    EXPECT_EQ(files.create_new(dir / "a.txt", kBytes).outcome, CreateResult::taken);
    EXPECT_TRUE(fs::is_symlink(dir / "a.txt"));
    EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

TEST_P(CreateNew, AMissingFolderFailsWithTheSystemsReason) {
    const CreateResult r = files.create_new(dir / "fehlt" / "a.txt", kBytes);
    EXPECT_EQ(r.outcome, CreateResult::failed);
    EXPECT_EQ(r.error, std::strerror(ENOENT));
    EXPECT_TRUE(entries().empty());
}

// 83 euro signs are 249 bytes in UTF-8: the name fits the 255-byte limit, a
// temporary name with seven more bytes would not, unless it is cut.
TEST_P(CreateNew, ANameAtTheLengthLimitIsWritten) {
    std::string name;
    for (int i = 0; i < 83; ++i) name += "\xE2\x82\xAC";
    name += ".txt";
    const CreateResult r = files.create_new(dir / path_from_utf8(name), kBytes);
    ASSERT_EQ(r.outcome, CreateResult::created) << r.error;
    EXPECT_EQ(entries(), std::vector<std::string>{name});
}

// Several writers race for one name, as PCs sharing a folder would: exactly
// one wins, and the file holds the winner's bytes whole.
TEST_P(CreateNew, OfWritersRacingForOneNameExactlyOneWins) {
    constexpr int kWriters = 6;
    for (int round = 0; round < 30; ++round) {
        const fs::path p = dir / ("r" + std::to_string(round) + ".txt");
        std::atomic<int> created = 0, taken = 0, winner = -1;
        std::vector<std::thread> threads;
        for (int w = 0; w < kWriters; ++w)
            threads.emplace_back([&, w] {
                const CreateResult r = files.create_new(p, std::string(4000, char('a' + w)));
                if (r.outcome == CreateResult::created) {
                    ++created;
                    winner = w;
                } else if (r.outcome == CreateResult::taken) {
                    ++taken;
                }
            });
        for (auto& t : threads) t.join();
        ASSERT_EQ(created, 1) << "round " << round;
        ASSERT_EQ(taken, kWriters - 1) << "round " << round;
        ASSERT_EQ(read_file(p.filename().string()), std::string(4000, char('a' + winner)));
    }
    EXPECT_EQ(entries().size(), 30u);  // and no temporary file
}

class Replace : public ScratchFolder {
  protected:
    DiskFileWriter files;
};

TEST_F(Replace, PutsTheNewBytesInPlaceOfTheOld) {
    ASSERT_TRUE(files.replace(dir / "a.txt", "alt").ok);
    EXPECT_EQ(read_file("a.txt"), "alt");
    const WriteResult r = files.replace(dir / "a.txt", kBytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(read_file("a.txt"), kBytes);
    EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

TEST_F(Replace, AMissingFolderFailsWithTheSystemsReason) {
    const WriteResult r = files.replace(dir / "fehlt" / "a.txt", kBytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, std::strerror(ENOENT));
    EXPECT_TRUE(entries().empty());
}

// As when a folder's name is picked in a save dialog.
TEST_F(Replace, AFolderInTheWayFailsAndLeavesItAlone) {
    fs::create_directory(dir / "a.txt");
    const WriteResult r = files.replace(dir / "a.txt", kBytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, std::strerror(EISDIR));
    EXPECT_TRUE(fs::is_directory(dir / "a.txt"));
    EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

class RenameNoReplace : public ScratchFolder {
  protected:
    DiskFileWriter files;
};

TEST_F(RenameNoReplace, GivesTheFileAFreeNameOrLeavesBothAlone) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> before;  // name, bytes
        CreateResult::Outcome outcome;
        std::vector<std::pair<std::string, std::string>> after;
    };
    const Case cases[] = {
        {"free name", {{"D1.txt", kBytes}}, CreateResult::created, {{"a.txt", kBytes}}},
        {"taken name",
         {{"D1.txt", kBytes}, {"a.txt", "alt"}},
         CreateResult::taken,
         {{"D1.txt", kBytes}, {"a.txt", "alt"}}},
    };
    for (const Case& c : cases) {
        clear_folder();
        for (const auto& [name, bytes] : c.before) write_file(name, bytes);
        const CreateResult r = files.rename_no_replace(dir / "D1.txt", dir / "a.txt");
        EXPECT_EQ(r.outcome, c.outcome) << c.label << ": " << r.error;
        for (const auto& [name, bytes] : c.after) EXPECT_EQ(read_file(name), bytes) << c.label;
        EXPECT_EQ(entries().size(), c.after.size()) << c.label;
    }
}

// A link to nowhere holds the name as a file would.
TEST_F(RenameNoReplace, ADanglingLinkTakesTheName) {
    write_file("D1.txt", kBytes);
    fs::create_symlink(dir / "elsewhere.txt", dir / "a.txt");
    const CreateResult r = files.rename_no_replace(dir / "D1.txt", dir / "a.txt");
    EXPECT_EQ(r.outcome, CreateResult::taken) << r.error;
    EXPECT_EQ(read_file("D1.txt"), kBytes);
    EXPECT_TRUE(fs::is_symlink(dir / "a.txt"));
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(RenameNoReplace, AMissingFileFailsWithTheSystemsReason) {
    const CreateResult r = files.rename_no_replace(dir / "D1.txt", dir / "a.txt");
    EXPECT_EQ(r.outcome, CreateResult::failed);
    EXPECT_EQ(r.error, std::strerror(ENOENT));
    EXPECT_TRUE(entries().empty());
}

// As root: real refusing folders on a tmpfs.
// The files of a stream: each moved into place whole, put on the disk
// together afterwards; the rules of create_new hold all the same.
class CreatePending : public EachWay {};
INSTANTIATE_TEST_SUITE_P(EachWay, CreatePending, kEachWay, way_name);

TEST_P(CreatePending, WritesTheBytesUnderTheNameReadableByAll) {
    const CreateResult r = files.create_new_pending(dir / "a.txt", kBytes);
    ASSERT_EQ(r.outcome, CreateResult::created) << r.error;
    EXPECT_EQ(read_file("a.txt"), kBytes);
    EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
    expect_readable_by_all(dir / "a.txt");
    ASSERT_EQ(files.create_new_pending(dir / "b.txt", "zwei").outcome, CreateResult::created);
    const DurableResult d = files.make_durable(dir, {dir / "a.txt", dir / "b.txt"});
    EXPECT_TRUE(d.ok) << d.error;
    EXPECT_EQ(read_file("a.txt"), kBytes);
    EXPECT_EQ(read_file("b.txt"), "zwei");
}

// The user renames or deletes a printout of a stream while the rest are
// still written: the stream still goes on the disk, the renamed file with it.
TEST_P(CreatePending, AFileRenamedOrDeletedBeforeTheSyncDoesNotFailIt) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        ASSERT_EQ(files.create_new_pending(dir / name, kBytes).outcome, CreateResult::created);
    fs::rename(dir / "a.txt", dir / "Halle 3.txt");
    fs::remove(dir / "b.txt");
    const DurableResult d = files.make_durable(dir, {dir / "a.txt", dir / "b.txt", dir / "c.txt"});
    EXPECT_TRUE(d.ok) << d.error;
    EXPECT_EQ(read_file("Halle 3.txt"), kBytes);
    EXPECT_EQ(read_file("c.txt"), kBytes);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Halle 3.txt", "c.txt"}));
    // Nothing of the batch is held open any more: the folder can go.
    fs::remove(dir / "Halle 3.txt");
    fs::remove(dir / "c.txt");
    EXPECT_TRUE(entries().empty());
}

TEST_P(CreatePending, NeverReplacesAFileNorWritesThroughADanglingLink) {
    write_file("a.txt", "alt");
    fs::create_symlink(dir / "elsewhere.txt", dir / "b.txt");
    EXPECT_EQ(files.create_new_pending(dir / "a.txt", kBytes).outcome, CreateResult::taken);
    EXPECT_EQ(files.create_new_pending(dir / "b.txt", kBytes).outcome, CreateResult::taken);
    EXPECT_EQ(read_file("a.txt"), "alt");
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_P(CreatePending, AMissingFolderFailsWithTheSystemsReason) {
    const CreateResult r = files.create_new_pending(dir / "fehlt" / "a.txt", kBytes);
    EXPECT_EQ(r.outcome, CreateResult::failed);
    EXPECT_EQ(r.error, std::strerror(ENOENT));
    const DurableResult d = files.make_durable(dir / "fehlt", {dir / "fehlt" / "a.txt"});
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.error, std::strerror(ENOENT));
    EXPECT_TRUE(entries().empty());
}

class RefusingDisk : public ScratchFolder {
  protected:
    DiskFileWriter files;
    const std::string big = std::string(200 * 1024, 'x');
};

TEST_F(RefusingDisk, AFullDiskLeavesTheOldFileAndNoHalfFile) {
    VELKO_NEED_PART(mount_tmpfs("64k"), "a tmpfs mount over the test folder (needs root)");
    write_file("a.txt", "alt");
    const CreateResult c = files.create_new(dir / "b.txt", big);
    EXPECT_EQ(c.outcome, CreateResult::failed);
    EXPECT_EQ(c.error, std::strerror(ENOSPC));
    const WriteResult r = files.replace(dir / "a.txt", big);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, std::strerror(ENOSPC));
    EXPECT_EQ(read_file("a.txt"), "alt");
    EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

TEST_F(RefusingDisk, AFullDiskLeavesNoHalfPendingFile) {
    VELKO_NEED_PART(mount_tmpfs("64k"), "a tmpfs mount over the test folder (needs root)");
    const CreateResult c = files.create_new_pending(dir / "b.txt", big);
    EXPECT_EQ(c.outcome, CreateResult::failed);
    EXPECT_EQ(c.error, std::strerror(ENOSPC));
    EXPECT_TRUE(entries().empty());
}

TEST_F(RefusingDisk, AReadOnlyFolderChangesNothing) {
    VELKO_NEED_PART(mount_tmpfs("1m"), "a tmpfs mount over the test folder (needs root)");
    write_file("a.txt", "alt");
    ASSERT_TRUE(set_read_only(true));
    const CreateResult c = files.create_new(dir / "b.txt", kBytes);
    EXPECT_EQ(c.outcome, CreateResult::failed);
    EXPECT_EQ(c.error, std::strerror(EROFS));
    EXPECT_FALSE(files.replace(dir / "a.txt", kBytes).ok);
    const CreateResult m = files.rename_no_replace(dir / "a.txt", dir / "c.txt");
    EXPECT_EQ(m.outcome, CreateResult::failed);
    EXPECT_EQ(m.error, std::strerror(EROFS));
    EXPECT_EQ(read_file("a.txt"), "alt");
    EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

}  // namespace
}  // namespace velko::test
