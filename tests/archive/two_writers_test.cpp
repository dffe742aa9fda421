// Two real processes store into one archive folder at once: every printout
// is there, every one has its journal entry, the entries are numbered
// without a gap and the chain is whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "archive/archive_check.h"
#include "archive/journal_format.h"
#include "archive/journal_lock.h"
#include "platform/system_fingerprints.h"
#include "support/scratch_folder.h"

namespace velko::test {
namespace {

using TwoWriters = ScratchFolder;

// Forks a writer process on the folder. If the exec fails, the child ends with 127, so it never
// runs on into the test. The parent gets -1 if the fork fails.
pid_t start_writer(const std::filesystem::path& folder, int count, const char* tag) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string f = folder.string(), n = std::to_string(count);
        ::execl(VELKO_JOURNAL_WRITER, VELKO_JOURNAL_WRITER, f.c_str(), n.c_str(), tag, nullptr);
        ::_exit(127);
    }
    return pid;
}

// Returns the child's exit code, or -1 when waiting fails or the child ended by a signal.
int wait_for(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(TwoWriters, LoseNoEntryAndKeepTheChainWhole) {
    constexpr int kEach = 400;
    const pid_t office = start_writer(dir, kEach, "BUERO");
    const pid_t laptop = start_writer(dir, kEach, "LAPTOP");
    ASSERT_GT(office, 0);
    ASSERT_GT(laptop, 0);
    EXPECT_EQ(wait_for(office), 0);
    EXPECT_EQ(wait_for(laptop), 0);

    // A missing journal reads as empty, so the counts below fail instead of the test crashing.
    const std::string bytes = read_file(std::string(kJournalName)).value_or("");
    std::set<std::string> files;
    unsigned long long number = 0;
    int created = 0;
    for (const JournalLine& line : journal_lines(bytes)) {
        // The first line is not an entry and is skipped.
        if (line.line_no == 1)
            continue;
        const auto e = parse_entry(line.text);
        ASSERT_TRUE(e) << "line " << line.line_no << ": " << line.text;
        // Numbers must run 1, 2, 3 and so on across both processes, with no gap and no repeat.
        EXPECT_EQ(e->number, ++number);
        if (e->event == JournalEvent::created) {
            ++created;
        } else if (e->event == JournalEvent::stored) {
            EXPECT_TRUE(files.insert(e->file).second) << e->file;
        }
    }
    // Only one created event may appear, although two processes started at once.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(files.size(), 2u * kEach);
    // The lock file must be gone once both writers have ended.
    EXPECT_FALSE(std::filesystem::exists(dir / kJournalLockName));

    SystemFingerprints fingerprints;
    ArchiveCheck check(fingerprints, dir);
    // step returns false once the check is complete, so this loop runs it to the end.
    while (check.step()) {
    }
    const CheckFindings& f = check.findings();
    EXPECT_EQ(f.files_checked, 2u * kEach);
    EXPECT_TRUE(f.chain_breaks.empty());
    EXPECT_TRUE(f.damaged_lines.empty());
    EXPECT_TRUE(f.unknown.empty());
    EXPECT_TRUE(f.missing.empty());
    EXPECT_TRUE(f.changed.empty());
}

}  // namespace
}  // namespace velko::test
