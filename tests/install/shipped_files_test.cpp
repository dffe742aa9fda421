// The shipped files in a working folder: copied when missing, the user's
// changes kept, an older version's copies replaced by a newer version's.
#include "app/shipped_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/file_io.h"
#include "support/failing_file_writer.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// format_stamp writes a header line and then one line per entry in the stamp's order: the checksum
// as 16 lowercase hex digits, the version, then the name, each separated by one space and ended
// with LF. parse_stamp turns those exact bytes back into an equal stamp, so the two functions are
// each other's inverse. An empty stamp still writes its header line.
TEST(ShippedStamp, ReadsAndWritesItsOwnBytes) {
    const Stamp stamp{{"auslesen.htm", "28.02.05", 0x0123456789abcdefull},
                      {"TOLVARI1.TLV", "28.02.04", 0xffffffffffffffffull}};
    const std::string bytes =
        "velko-mitgeliefert 1\n"
        "0123456789abcdef 28.02.05 auslesen.htm\n"
        "ffffffffffffffff 28.02.04 TOLVARI1.TLV\n";
    EXPECT_EQ(format_stamp(stamp), bytes);
    EXPECT_EQ(parse_stamp(bytes), stamp);
    EXPECT_EQ(format_stamp({}), "velko-mitgeliefert 1\n");
}

// parse_stamp keeps only lines that have exactly 16 hex digits, a space, a non-empty version, a
// space and a non-empty name. Everything after the second space is the name, so "a b.htm" keeps
// its space. CRLF endings, a missing header and a last line without LF are all accepted. Every
// other line is dropped without an error. When one name appears twice, the later line replaces the
// earlier one: here x ends up as version 2.0 with checksum 6.
TEST(ShippedStamp, SkipsWhatIsNoEntry) {
    struct Case {
        const char* text;
        Stamp want;
    } cases[] = {
        {"", {}},
        {"velko-mitgeliefert 1\r\n0000000000000001 1.0 a b.htm\r\n", {{"a b.htm", "1.0", 1}}},
        {"0000000000000002 1.0 x\n", {{"x", "1.0", 2}}},  // no header line
        {"000000000000000g 1.0 x\n"                       // not hex
         "00000000000000001 1.0 x\n"                      // 17 digits
         "0000000000000003 1.0\n"                         // no name
         "0000000000000003  x\n"                          // no version
         "0000000000000003 1.0 \n"                        // empty name
         "0000000000000004 2.0 y",                        // no final LF
         {{"y", "2.0", 4}}},
        {"0000000000000005 1.0 x\n0000000000000006 2.0 x\n", {{"x", "2.0", 6}}},  // later wins
    };
    // The case text is streamed into the message, so a failure names the input that broke.
    for (const auto& c : cases) EXPECT_EQ(parse_stamp(c.text), c.want) << c.text;
}

// With no bytes hashed, the checksum is the FNV-1a starting value alone. The other two inputs pin
// down how each byte is folded in.
TEST(ShippedStamp, ChecksumIsFnv1a64) {
    EXPECT_EQ(shipped_checksum(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(shipped_checksum("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(shipped_checksum("foobar"), 0x85944171f73967e8ull);
    // A single zero byte must change the result, so the input is hashed by its length and not up
    // to the first NUL.
    EXPECT_NE(shipped_checksum(std::string("\0", 1)), shipped_checksum(""));
}

// Versions are split at dots and compared part by part as numbers. So 28.10.00 beats 28.9.99,
// because 10 is greater than 9. A missing part counts as zero, so "28.02" equals "28.02.00" and ""
// equals "0". A part that is not a number sorts below 0, as "28.02.x" < "28.02.0" shows. The
// result is -1, 0 or 1.
TEST(ShippedStamp, VersionsCompareNumberByNumber) {
    struct Case {
        const char* a;
        const char* b;
        int want;
    } cases[] = {
        {"28.02.05", "28.02.05", 0}, {"28.02.04", "28.02.05", -1},
        {"28.10.00", "28.9.99", 1},  {"28.02", "28.02.00", 0},
        {"28.02", "28.02.01", -1},   {"29", "28.99.99", 1},
        {"28.02.x", "28.02.0", -1},  {"", "0", 0},
        {"1.2.3", "1.2.3.1", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare_versions(c.a, c.b), c.want) << c.a << " vs " << c.b;
        // Each case is also checked with its sides swapped, which forces the order to be
        // antisymmetric.
        EXPECT_EQ(compare_versions(c.b, c.a), -c.want) << c.b << " vs " << c.a;
    }
}

// decide_shipped takes the shipped bytes, the bytes in the folder, that name's stamp line and the
// running version. A missing source gives missing_source, and a missing copy gives copy. A copy
// equal to what is shipped gives keep_current when its stamp line matches it and adopt otherwise.
// A differing copy is the user's (keep_own) when no line exists or the line's checksum differs
// from the copy. When the line matches the copy, a version above the running one gives keep_newer;
// an older or equal version gives replace.
TEST(ShippedStamp, WhatHappensToOneFile) {
    using A = ShippedAction;
    const std::string old_page = "<html>alt</html>";
    const std::string new_page = "<html>neu</html>";
    const std::string own_page = "<html>eigene Notizen</html>";
    const StampEntry old_copy{"drucker.htm", "28.02.04", shipped_checksum(old_page)};
    const StampEntry new_copy{"drucker.htm", "28.02.05", shipped_checksum(new_page)};
    // Stamped by a later version than the running 28.02.05, with the checksum of the copy that is
    // present.
    const StampEntry future_copy{"drucker.htm", "28.03.00", shipped_checksum(old_page)};
    // Same version as the running one, but the checksum is of different bytes than what is shipped
    // now.
    const StampEntry other_build{"drucker.htm", "28.02.05", shipped_checksum(old_page)};
    struct Case {
        const char* what;
        std::optional<std::string> shipped, present;
        const StampEntry* entry;
        A want;
    } cases[] = {
        {"first start", new_page, std::nullopt, nullptr, A::copy},
        {"deleted by the user", new_page, std::nullopt, &old_copy, A::copy},
        {"older shipped copy", new_page, old_page, &old_copy, A::replace},
        {"same version, other build", new_page, old_page, &other_build, A::replace},
        {"changed by the user", new_page, own_page, &old_copy, A::keep_own},
        {"there before any stamp", new_page, own_page, nullptr, A::keep_own},
        {"equal, not stamped", new_page, new_page, nullptr, A::adopt},
        {"equal, stamp of another content", new_page, new_page, &old_copy, A::adopt},
        {"as shipped", new_page, new_page, &new_copy, A::keep_current},
        {"copied by a newer version", new_page, old_page, &future_copy, A::keep_newer},
        {"not in this installation", std::nullopt, old_page, &old_copy, A::missing_source},
        {"empty file shipped", std::string(), std::nullopt, nullptr, A::copy},
        {"emptied by the user", new_page, std::string(), &new_copy, A::keep_own},
    };
    // An empty string counts as content, not as absence. An empty source is still copied, and a
    // file the user emptied is kept as theirs.
    for (const auto& c : cases)
        EXPECT_EQ(decide_shipped(c.shipped, c.present, c.entry, "28.02.05"), c.want) << c.what;
}

// A home folder, an installation and a writer in front of the disk.
class ShippedFolder : public ::testing::Test {
  protected:
    // Each test gets its own root, named by process id and test name, so parallel runs and sibling
    // tests never share files. Leftovers of an earlier run are removed first. "share" acts as the
    // installation and "VELKO" as the working folder, which starts empty.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("velko-shipped-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "share");
        fs::create_directories(root / "VELKO");
        ship(1);
    }
    void TearDown() override { fs::remove_all(root); }

    // The installation of "release" n: every file's bytes name the release.
    void ship(int release) {
        // Each file's bytes are its name plus the release, so every file has its own checksum and
        // a test can tell which release a copy came from.
        for (const char* name : kShippedFiles)
            ASSERT_TRUE(write_file_atomically(root / "share" / name,
                                              std::string(name) + " v" + std::to_string(release))
                            .ok);
    }
    FillReport fill(const char* version) {
        // Every write goes through the failing writer, so a test can make one chosen path fail.
        return fill_with_shipped_files(root / "share", root / "VELKO", version, writer);
    }
    std::string in_folder(const std::string& name) {
        // A missing or unreadable file yields the placeholder, which differs from any expected
        // content.
        return read_whole_file(root / "VELKO" / name).value_or("<fehlt>");
    }
    Stamp stamp() { return parse_stamp(in_folder(kStampFileName)); }

    fs::path root;
    DiskFileWriter disk;
    // Members are built in declaration order, so disk already exists when the writer wrapping it
    // is constructed.
    test::FailingFileWriter writer{disk};
};

TEST_F(ShippedFolder, AFirstStartCopiesEveryFileAndStampsIt) {
    const FillReport r = fill("28.02.05");
    EXPECT_EQ(r.copied.size(), kShippedFiles.size());
    EXPECT_TRUE(r.errors.empty());
    for (const char* name : kShippedFiles) EXPECT_EQ(in_folder(name), std::string(name) + " v1");
    const Stamp s = stamp();
    ASSERT_EQ(s.size(), kShippedFiles.size());
    // The entry at index 1 is expected to be auslesen.htm, so this check depends on the stamp's
    // fixed order of entries.
    EXPECT_EQ(s[1], (StampEntry{"auslesen.htm", "28.02.05", shipped_checksum("auslesen.htm v1")}));

    // A second start finds everything in place and writes nothing.
    const int writes = writer.create_calls + writer.replace_calls;
    const FillReport again = fill("28.02.05");
    EXPECT_TRUE(again.copied.empty() && again.replaced.empty() && again.kept_own.empty());
    EXPECT_EQ(writer.create_calls + writer.replace_calls, writes);
}

// The first fill stamps every v1 copy with 28.02.04. The user then edits drucker.htm, deletes
// tolvaris.htm and writes velko.ini. Under 28.02.05 the edited file is kept, the deleted one is
// copied again, and every other file is replaced. That gives replaced = all files minus 2.
// velko.ini is left untouched.
TEST_F(ShippedFolder, ANewerVersionReplacesOnlyWhatTheUserLeftAlone) {
    fill("28.02.04");
    ASSERT_TRUE(write_file_atomically(root / "VELKO" / "drucker.htm", "meine Notizen").ok);
    fs::remove(root / "VELKO" / "tolvaris.htm");
    ASSERT_TRUE(write_file_atomically(root / "VELKO" / "velko.ini", "Einstellungen").ok);

    ship(2);
    const FillReport r = fill("28.02.05");
    EXPECT_EQ(in_folder("drucker.htm"), "meine Notizen");
    EXPECT_EQ(in_folder("auslesen.htm"), "auslesen.htm v2");
    EXPECT_EQ(in_folder("fehtolv"), "fehtolv v2");
    EXPECT_EQ(in_folder("tolvaris.htm"), "tolvaris.htm v2");
    EXPECT_EQ(in_folder("velko.ini"), "Einstellungen");
    EXPECT_EQ(r.kept_own, std::vector<std::string>{"drucker.htm"});
    EXPECT_EQ(r.copied, std::vector<std::string>{"tolvaris.htm"});
    EXPECT_EQ(r.replaced.size(), kShippedFiles.size() - 2);

    // The changed page keeps its old stamp line, so it stays the user's.
    std::map<std::string, StampEntry> by_name;
    // The kept file's stamp line still has the old version and checksum, so on every later start
    // it differs from its line and stays the user's.
    for (const StampEntry& e : stamp()) by_name[e.name] = e;
    EXPECT_EQ(by_name["drucker.htm"].version, "28.02.04");
    EXPECT_EQ(by_name["auslesen.htm"].version, "28.02.05");

    // Back to the older version: the newer copies stay.
    ship(1);
    // The copies are now stamped 28.02.05, above the running 28.02.04, so each one gives
    // keep_newer and nothing is replaced.
    const FillReport back = fill("28.02.04");
    EXPECT_TRUE(back.replaced.empty());
    EXPECT_EQ(in_folder("auslesen.htm"), "auslesen.htm v2");
}

// With no stamp at all, a differing file and a folder standing where a file would go both count as
// the user's. fehtolv equals what is shipped, so it is adopted and stamped. That stamp is why the
// later start under 28.02.06 replaces it with v2, while auslesen.htm stays.
TEST_F(ShippedFolder, FilesThatWereThereBeforeAreTheUsers) {
    ASSERT_TRUE(write_file_atomically(root / "VELKO" / "auslesen.htm", "alte eigene Seite").ok);
    ASSERT_TRUE(write_file_atomically(root / "VELKO" / "fehtolv", "fehtolv v1").ok);
    fs::create_directories(root / "VELKO" / "drucker.htm");
    const FillReport r = fill("28.02.05");
    EXPECT_EQ(in_folder("auslesen.htm"), "alte eigene Seite");
    EXPECT_TRUE(fs::is_directory(root / "VELKO" / "drucker.htm"));
    EXPECT_EQ(r.kept_own, (std::vector<std::string>{"auslesen.htm", "drucker.htm"}));
    // Equal to what is shipped: taken as shipped, so a newer version may replace it.
    ship(2);
    fill("28.02.06");
    EXPECT_EQ(in_folder("fehtolv"), "fehtolv v2");
    EXPECT_EQ(in_folder("auslesen.htm"), "alte eigene Seite");
}

// The missing source is reported under missing, and the failed write under errors as "name:
// reason". The failed file gets no stamp line. So the next start, with the writer healed and the
// source restored, sees neither file nor line and copies both files.
TEST_F(ShippedFolder, AFailedWriteIsReportedAndTriedAgainNextTime) {
    fs::remove(root / "share" / "TOLVARI1.TLV");
    writer.fail("Datentr\xE4ger voll", root / "VELKO" / "dateiname.htm");
    const FillReport r = fill("28.02.05");
    EXPECT_EQ(r.errors, std::vector<std::string>{"dateiname.htm: Datentr\xE4ger voll"});
    EXPECT_EQ(r.missing, std::vector<std::string>{"TOLVARI1.TLV"});
    EXPECT_FALSE(fs::exists(root / "VELKO" / "dateiname.htm"));
    EXPECT_FALSE(fs::exists(root / "VELKO" / "TOLVARI1.TLV"));
    for (const StampEntry& e : stamp()) EXPECT_NE(e.name, "dateiname.htm");

    writer.heal();
    ship(1);
    const FillReport later = fill("28.02.05");
    EXPECT_EQ(later.copied, (std::vector<std::string>{"dateiname.htm", "TOLVARI1.TLV"}));
    EXPECT_EQ(in_folder("dateiname.htm"), "dateiname.htm v1");
}

// Failing to write the stamp is one error, and the copies already made stay. On the next start
// every copy equals its source and has no line, so all are adopted: none counts as the user's, and
// the stamp then lists every file.
TEST_F(ShippedFolder, AStampThatCannotBeWrittenIsReportedAndTheFilesStay) {
    writer.fail("schreibgesch\xFCtzt", root / "VELKO" / kStampFileName);
    const FillReport r = fill("28.02.05");
    EXPECT_EQ(r.copied.size(), kShippedFiles.size());
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], std::string(kStampFileName) + ": schreibgesch\xFCtzt");
    // Without a stamp the copies are adopted on the next start, not lost.
    writer.heal();
    const FillReport next = fill("28.02.05");
    EXPECT_TRUE(next.kept_own.empty());
    EXPECT_EQ(stamp().size(), kShippedFiles.size());
}

}  // namespace
}  // namespace velko
