// Starts the real program in an empty folder and looks at what it wrote.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/file_io.h"
#include "settings/velko_ini.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// Each test runs the program as a child process in a fresh folder under /tmp. TearDown kills a
// child that is still running and reaps it before the folder is removed.
class Binary : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place and creates the folder.
        char tmpl[] = "/tmp/velko-bin-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(dir);
    }
    // The program's output goes to stdout.log and stderr.log in its folder.
    void start(const std::vector<std::pair<std::string, std::string>>& env = {},
               const std::vector<std::string>& args = {}) {
        // The child runs in the folder and writes its output to the two logs. It gets the
        // offscreen platform before env is applied, so a case can override QT_QPA_PLATFORM. Any
        // failing step ends the child with 127.
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::chdir(dir.c_str()) != 0)
                ::_exit(127);
            if (!std::freopen("stdout.log", "w", stdout) ||
                !std::freopen("stderr.log", "w", stderr))
                ::_exit(127);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(VELKO_BINARY)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(VELKO_BINARY, argv.data());
            ::_exit(127);
        }
    }
    // Waits for the program's end; its exit code, or -1.
    int exit_code(int seconds) {
        // Polls every 50 ms, 20 times a second. Resetting pid once the child is reaped keeps
        // TearDown from killing a finished process.
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    std::string output(const char* name) { return read_whole_file(dir / name).value_or(""); }
    bool wait_for_file(const std::string& name, int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            if (fs::exists(dir / name))
                return true;
            int status = 0;
            // If the program has ended, the file is checked once more, since it may have been
            // written just before the end.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return fs::exists(dir / name);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // waitpid with WNOHANG returns 0 while the child still runs.
    bool still_running() { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
    // An archive with a journal: three printouts stored by the program's own
    // store, in a process of their own.
    void make_archive(const fs::path& archive) {
        fs::create_directories(archive);
        // The writer runs with count 3 and tag A and makes the A_1.txt that later checks read. It
        // reuses pid, which exit_code resets.
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::execl(VELKO_JOURNAL_WRITER, VELKO_JOURNAL_WRITER, archive.c_str(), "3", "A", nullptr);
            ::_exit(127);
        }
        // A failed ASSERT in this helper only leaves the helper, so its callers check
        // HasFatalFailure.
        ASSERT_EQ(exit_code(30), 0) << "the archive is made";
    }
    fs::path dir;
    pid_t pid = -1;
};

TEST_F(Binary, AFirstStartWritesTheDefaultSettingsAndKeepsRunning) {
    start({{"VELKO_COM1", ""}});
    // The test waits for velkos.ini as the sign that start-up wrote its files. The pause lets the
    // program settle before the test checks that it is still running.
    ASSERT_TRUE(wait_for_file("velkos.ini", 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto ini = read_whole_file(dir / "velko.ini");
    ASSERT_TRUE(ini);
    Settings defaults;
    // The program writes the folder with symbolic links resolved, so the expected settings use the
    // canonical path.
    defaults.kartenordner = fs::canonical(dir).string();
    defaults.card_drive = "";
    EXPECT_EQ(*ini, format_velko_ini(defaults));
    EXPECT_EQ(read_whole_file(dir / "velkos.ini"), "");
    EXPECT_TRUE(still_running());
}

TEST_F(Binary, ADamagedSettingsFileIsReplacedAndAMissingPortIsNoError) {
    ASSERT_TRUE(write_file_atomically(dir / "velko.ini", "kaputt\r\n").ok);
    start({{"VELKO_COM1", "/dev/gibt-es-nicht"}});
    // Waits up to 10 seconds for the damaged file to be replaced by one longer than 20 bytes.
    for (int i = 0; i < 200; ++i) {
        auto ini = read_whole_file(dir / "velko.ini");
        if (ini && ini->size() > 20)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    auto lines = split_ini_lines(*read_whole_file(dir / "velko.ini"));
    // The replaced file holds 21 lines, with Automat1 at index 11.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[11], "Automat1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(still_running());
}

// A normal start says nothing on the console, also where the session has no
// runtime folder for Qt (as under root).
TEST_F(Binary, ANormalStartIsQuietOnTheConsole) {
    start({{"VELKO_COM1", ""}, {"XDG_RUNTIME_DIR", ""}});
    ASSERT_TRUE(wait_for_file("velkos.ini", 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(still_running());
    EXPECT_EQ(output("stderr.log"), "");
    EXPECT_EQ(output("stdout.log"), "");
}

// Help, version and a wrong option answer without a display and end at once.
TEST_F(Binary, CommandLineOptionsAnswerWithoutAWindow) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--help"}, 0, "--protokoll <DATEI>", ""},
        {{"--version"}, 0, "VELKO Version 28.02.05 Freeware\n", ""},
        {{"--gibts-nicht"}, 2, "", "unbekannte Option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // Qt is pointed at an X display that the test does not set up, so a case passes only if
        // the option is answered before any window is opened.
        start({{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}}, c.args);
        EXPECT_EQ(exit_code(10), c.code);
        // An empty expected text is found in any output, so for those cases the check rests on the
        // empty-stream test below.
        EXPECT_NE(output("stdout.log").find(c.out), std::string::npos) << output("stdout.log");
        EXPECT_NE(output("stderr.log").find(c.err), std::string::npos) << output("stderr.log");
        if (c.code != 0)
            EXPECT_EQ(output("stdout.log"), "");
        else
            EXPECT_EQ(output("stderr.log"), "");
        EXPECT_FALSE(fs::exists(dir / "velkos.ini")) << "no window, no settings";
    }
}

// A traffic log that names someone else's file: reported, the file left as it
// is, and VELKO runs on.
TEST_F(Binary, ATrafficLogNeverTakesAForeignFile) {
    const std::string notes = "Notizen des Technikers\n";
    ASSERT_TRUE(write_file_atomically(dir / "notizen.log", notes).ok);
    start({{"VELKO_COM1", ""}}, {"--protokoll", (dir / "notizen.log").string()});
    ASSERT_TRUE(wait_for_file("velkos.ini", 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(still_running());
    // The foreign file must keep its content byte for byte.
    EXPECT_EQ(read_whole_file(dir / "notizen.log"), notes);
    EXPECT_NE(output("stderr.log").find("kein Verkehrsprotokoll von VELKO"), std::string::npos)
        << output("stderr.log");
}

// velko --archiv-pruefen answers by its exit status, for a scheduled run,
// and writes nothing into the folder it checks.
TEST_F(Binary, ArchivPruefenAnswersByItsExitStatusAndChangesNothing) {
    const fs::path archive = dir / "archiv";
    make_archive(archive);
    if (HasFatalFailure())
        return;
    // Collects the name and content of every file, sorted. It is taken before and after each run
    // to prove that checking writes nothing.
    auto listing = [&] {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& e : fs::directory_iterator(archive))
            files.emplace_back(e.path().filename().string(),
                               read_whole_file(e.path()).value_or("?"));
        std::sort(files.begin(), files.end());
        return files;
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void()> before;
        int status;
        const char* says;  // in stdout, or in stderr for status 2
    };
    const Case cases[] = {
        {"a whole archive",
         {"--archiv-pruefen", archive.string()},
         [] {},
         0,
         "ERGEBNIS: In Ordnung"},
        {"by --ordner",
         {"--ordner", archive.string(), "--archiv-pruefen"},
         [] {},
         0,
         "ERGEBNIS: In Ordnung"},
        {"a file changed",
         {"--archiv-pruefen", archive.string()},
         [&] {
             // One byte of A_1.txt is changed, so the check must end with status 1 and name that
             // file. The change stays for the later cases, which do not read this folder.
             std::string bytes = read_whole_file(archive / "A_1.txt").value_or("");
             bytes[3] = 'x';
             ASSERT_TRUE(write_file_atomically(archive / "A_1.txt", bytes).ok);
         },
         1,
         "A_1.txt (Eintrag Nr. 3)"},
        {"no such folder", {"--archiv-pruefen", (dir / "weg").string()}, [] {}, 2, "nicht da"},
        {"two folders", {"--archiv-pruefen", "a", "b"}, [] {}, 2, "einen Ordner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const auto before = listing();
        start({}, c.args);
        EXPECT_EQ(exit_code(30), c.status);
        const std::string said = output(c.status == 2 ? "stderr.log" : "stdout.log");
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(listing(), before);
    }
}

// velko --export ZEITRAUM ZIELORDNER: everything written is 0; a folder
// with other files, or a wrong period, is said and non-zero.
TEST_F(Binary, ExportAnswersByItsExitStatus) {
    const fs::path archive = dir / "archiv";
    make_archive(archive);
    if (HasFatalFailure())
        return;
    // The year comes from the local clock because the writer has just stored the three printouts,
    // so the current year covers them.
    const std::string year = std::to_string(1900 + [] {
        const std::time_t t = std::time(nullptr);
        return std::localtime(&t)->tm_year;
    }());
    const fs::path out = dir / "export";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* says;
        const char* stream;
    };
    // The second run must accept the folder it exported into before. The archive itself holds no
    // earlier export and is refused with 1. A month 13 or a missing target ends with 2.
    const Case cases[] = {
        {"a year",
         {"--export", year, out.string(), "--ordner", archive.string()},
         0,
         "3 Ausdrucke nach",
         "stdout.log"},
        {"again over the earlier export",
         {"--export", year, out.string(), "--ordner", archive.string()},
         0,
         "3 Ausdrucke nach",
         "stdout.log"},
        {"into the archive itself",
         {"--export", year, archive.string(), "--ordner", archive.string()},
         1,
         "nicht von einem Export von VELKO",
         "stderr.log"},
        {"a wrong period",
         {"--export", "2026-13", out.string(), "--ordner", archive.string()},
         2,
         "kein Zeitraum",
         "stderr.log"},
        {"no target", {"--export", year}, 2, "Zielordner", "stderr.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The platform variable is set empty, which replaces the offscreen value that start gives.
        start({{"QT_QPA_PLATFORM", ""}}, c.args);
        EXPECT_EQ(exit_code(60), c.status);
        const std::string said = output(c.stream);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    // After all cases the target holds the overview, the list and a byte-equal copy of A_1.txt.
    EXPECT_TRUE(fs::exists(out / "uebersicht.pdf"));
    EXPECT_TRUE(fs::exists(out / "ausdrucke.csv"));
    EXPECT_EQ(read_whole_file(out / "Originale" / "A_1.txt"), read_whole_file(archive / "A_1.txt"));
}

}  // namespace
}  // namespace velko
