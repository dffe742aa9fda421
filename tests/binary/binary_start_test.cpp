// Starts the real program in an empty folder and looks at what it wrote.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/file_io.h"
#include "settings/velko_ini.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

class Binary : public ::testing::Test {
  protected:
    void SetUp() override {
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
    void start(const std::vector<std::pair<std::string, std::string>>& env = {}) {
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::chdir(dir.c_str()) != 0)
                ::_exit(127);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
            ::execl(VELKO_BINARY, VELKO_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    bool wait_for_file(const std::string& name, int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            if (fs::exists(dir / name))
                return true;
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return fs::exists(dir / name);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool still_running() { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
    fs::path dir;
    pid_t pid = -1;
};

TEST_F(Binary, AFirstStartWritesTheDefaultSettingsAndKeepsRunning) {
    start({{"VELKO_COM1", ""}});
    ASSERT_TRUE(wait_for_file("velkos.ini", 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto ini = read_whole_file(dir / "velko.ini");
    ASSERT_TRUE(ini);
    Settings defaults;
    defaults.kartenordner = fs::canonical(dir).string();
    defaults.card_drive = "";
    EXPECT_EQ(*ini, format_velko_ini(defaults));
    EXPECT_EQ(read_whole_file(dir / "velkos.ini"), "");
    EXPECT_TRUE(still_running());
}

TEST_F(Binary, ADamagedSettingsFileIsReplacedAndAMissingPortIsNoError) {
    ASSERT_TRUE(write_file_atomically(dir / "velko.ini", "kaputt\r\n").ok);
    start({{"VELKO_COM1", "/dev/gibt-es-nicht"}});
    for (int i = 0; i < 200; ++i) {
        auto ini = read_whole_file(dir / "velko.ini");
        if (ini && ini->size() > 20)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    auto lines = split_ini_lines(*read_whole_file(dir / "velko.ini"));
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[11], "Automat1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(still_running());
}

}  // namespace
}  // namespace velko
