// The program started as the menu starts it (--benutzerordner) in an empty
// home folder, and with --ordner: the folder is made, the shipped files are
// found where an installation puts them and copied, the user's changes stay.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include "app/shipped_files.h"
#include "platform/file_io.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temp root holding an empty home, a start folder called terminal, and an
// install-like share/velko. start points HOME and the XDG variables there, so the user's real
// folders are never read.
class FirstStart : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velko-first-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        home = root / "home";
        terminal = root / "terminal";
        fs::create_directories(home);
        fs::create_directories(terminal);
        // As the package installs them: <data dir>/velko/.
        fs::create_directories(root / "share" / "velko");
        // These copies sit where XDG_DATA_DIRS points in start, so the program finds them the way
        // an installation places them.
        for (const char* name : kShippedFiles)
            fs::copy_file(fs::path(VELKO_DATA_DIR) / name, root / "share" / "velko" / name);
    }
    void TearDown() override {
        // stop comes before removal, so the child is not writing into a folder that is being
        // deleted.
        stop();
        fs::remove_all(root);
    }
    // Runs velko in `terminal` with its output in root/stdout.log, stderr.log.
    void start(const std::vector<std::string>& args) {
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::chdir(terminal.c_str()) != 0)
                ::_exit(127);
            if (!std::freopen((root / "stdout.log").c_str(), "w", stdout) ||
                !std::freopen((root / "stderr.log").c_str(), "w", stderr))
                ::_exit(127);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
            ::setenv("XDG_DATA_DIRS", (root / "share").c_str(), 1);
            ::setenv("VELKO_COM1", "", 1);
            ::setenv("VELKO_DIALOG_LOG", (root / "dialogs.log").c_str(), 1);
            ::unsetenv("VELKO_DATEN");
            // argv[0] is the binary's path; the strings of args stay alive in the child until
            // execv replaces it.
            std::vector<char*> argv{const_cast<char*>(VELKO_BINARY)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(VELKO_BINARY, argv.data());
            ::_exit(127);
        }
    }
    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    // The window has loaded once start-up wrote the default settings.
    bool started_in(const fs::path& folder) {
        // This polls 400 times at 50 ms, about 20 s. If the child exits first, it is reaped and
        // pid is reset, so stop never signals a reaped pid.
        for (int i = 0; i < 400; ++i) {
            if (fs::exists(folder / "velkos.ini") && fs::exists(folder / "velko.ini"))
                return true;
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Death by a signal and a 20 s timeout both give -1, which never equals a real exit code such
    // as 1.
    int exit_code() {
        for (int i = 0; i < 400; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    std::string log(const char* name) { return read_whole_file(root / name).value_or(""); }
    std::string shipped(const char* name) {
        // A missing shipped file reads as "<fehlt>", so it can never compare equal to a missing
        // copy, which is nullopt.
        return read_whole_file(fs::path(VELKO_DATA_DIR) / name).value_or("<fehlt>");
    }

    fs::path root, home, terminal;
    pid_t pid = -1;
};

TEST_F(FirstStart, TheMenuStartMakesTheUsersFolderAndFillsIt) {
    const fs::path folder = home / "VELKO";
    start({"--benutzerordner"});
    ASSERT_TRUE(started_in(folder)) << log("stderr.log");
    for (const char* name : kShippedFiles) EXPECT_EQ(read_whole_file(folder / name), shipped(name));
    // The stamp has exactly one entry for each shipped file.
    EXPECT_EQ(parse_stamp(read_whole_file(folder / kStampFileName).value_or("")).size(),
              kShippedFiles.size());
    // The start folder stays empty: the menu start writes only into the user's folder.
    EXPECT_EQ(fs::directory_iterator(terminal), fs::directory_iterator())
        << "nothing lands where it was started";
    EXPECT_NE(log("stderr.log")
                  .find("Neuer Ordner f\xC3\xBCr Ausdrucke und Einstellungen: " + folder.string()),
              std::string::npos)
        << log("stderr.log");
    stop();

    // The user edits one page; an older VELKO had copied another one.
    ASSERT_TRUE(write_file_atomically(folder / "auslesen.htm", "<p>meine Notizen</p>").ok);
    const std::string old_page = "<p>Hilfe einer alten Version</p>";
    ASSERT_TRUE(write_file_atomically(folder / "drucker.htm", old_page).ok);
    // drucker.htm's stamp entry is rewritten to match the old page's checksum, so it looks like an
    // unchanged copy from an older version. The expectations below require that such a copy is
    // replaced, while auslesen.htm is kept.
    Stamp stamp = parse_stamp(*read_whole_file(folder / kStampFileName));
    for (StampEntry& e : stamp)
        if (e.name == "drucker.htm")
            e = {"drucker.htm", "28.02.04", shipped_checksum(old_page)};
    ASSERT_TRUE(write_file_atomically(folder / kStampFileName, format_stamp(stamp)).ok);
    // Without this, started_in would return at once on the previous run's ini files.
    fs::remove(folder / "velko.ini");  // so that start-up writes both anew
    fs::remove(folder / "velkos.ini");

    start({"--benutzerordner"});
    ASSERT_TRUE(started_in(folder)) << log("stderr.log");
    EXPECT_EQ(read_whole_file(folder / "auslesen.htm"), "<p>meine Notizen</p>");
    EXPECT_EQ(read_whole_file(folder / "drucker.htm"), shipped("drucker.htm"));
    // Only the first start reports the newly created folder.
    EXPECT_EQ(log("stderr.log"), "") << "a later start says nothing";
}

TEST_F(FirstStart, TheDocumentsFolderOfTheDesktopIsTakenWhenItExists) {
    fs::create_directories(home / ".config");
    // The program is expected to read the documents folder from user-dirs.dirs and put VELKO
    // inside it, not directly in home.
    ASSERT_TRUE(write_file_atomically(home / ".config" / "user-dirs.dirs",
                                      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n")
                    .ok);
    fs::create_directories(home / "Dokumente");
    start({"--benutzerordner"});
    ASSERT_TRUE(started_in(home / "Dokumente" / "VELKO")) << log("stderr.log");
    EXPECT_FALSE(fs::exists(home / "VELKO"));
    EXPECT_EQ(read_whole_file(home / "Dokumente" / "VELKO" / "tolvaris.htm"),
              shipped("tolvaris.htm"));
}

TEST_F(FirstStart, AChosenFolderIsMadeRelativeToTheTerminal) {
    // The relative name, which includes a space, is resolved against the start folder terminal.
    start({"--ordner", "Halle 3"});
    ASSERT_TRUE(started_in(terminal / "Halle 3")) << log("stderr.log");
    EXPECT_EQ(read_whole_file(terminal / "Halle 3" / "TOLVARI1.TLV"), shipped("TOLVARI1.TLV"));
    EXPECT_FALSE(fs::exists(home / "VELKO"));
}

TEST_F(FirstStart, WithoutAnOptionTheCurrentFolderStaysAsItIs) {
    start({});
    // Without an option, the ini files are written into the current folder and no shipped file is
    // copied.
    ASSERT_TRUE(started_in(terminal)) << log("stderr.log");
    EXPECT_FALSE(fs::exists(terminal / "auslesen.htm")) << "nothing copied without an option";
    EXPECT_FALSE(fs::exists(home / "VELKO"));
}

TEST_F(FirstStart, AFolderThatCannotBeMadeIsToldAndVelkoEnds) {
    // A plain file named VELKO blocks creating the folder.
    ASSERT_TRUE(write_file_atomically(home / "VELKO", "eine Datei, kein Ordner").ok);
    start({"--benutzerordner"});
    // The program must end with exit code 1 and report the same message in both stderr and the
    // dialog log. The blocking file must stay unchanged.
    EXPECT_EQ(exit_code(), 1);
    const std::string said = "VELKO kann im Ordner \xE2\x80\x9E" + (home / "VELKO").string() +
                             "\xE2\x80\x9C nicht arbeiten";
    EXPECT_NE(log("stderr.log").find(said), std::string::npos) << log("stderr.log");
    EXPECT_NE(log("dialogs.log").find(said), std::string::npos) << log("dialogs.log");
    EXPECT_EQ(read_whole_file(home / "VELKO"), "eine Datei, kein Ordner");
}

}  // namespace
}  // namespace velko
