// The program velko-device-sim in real time on a pseudo-terminal: it answers
// the attention character and a command, and SIGTERM ends it cleanly.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/real_part.h"

// The child gets the test's own environment through this array, which is passed to posix_spawn.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The result is clamped at 0 because poll waits without limit on a negative timeout, so a deadline
// already passed must become an immediate return.
int ms_left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads from fd until `until` says the text is complete or the time is up.
template <class Until>
std::string read_until(int fd, int timeout_ms, Until until) {
    std::string got;
    // The deadline is fixed once, so the whole read takes at most timeout_ms however many pieces
    // arrive.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!until(got)) {
        pollfd p{fd, POLLIN, 0};
        // A timeout, a poll error, a read error and end of file all end the loop silently. The
        // caller only sees a shorter text, which its comparison then shows.
        if (::poll(&p, 1, ms_left(deadline)) <= 0)
            break;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DeviceSimProgram : public ::testing::Test {
  protected:
    // The line's path lies in a fresh directory of its own, and the program is told to create the
    // link there, so runs do not meet and TearDown can remove everything.
    void SetUp() override {
        VELKO_NEED_PART(::access("/dev/ptmx", R_OK | W_OK) == 0, "pseudo-terminals (/dev/ptmx)");
        // mkdtemp replaces the Xs in place, so the template must be a writable array.
        char tmpl[] = "/tmp/velko-device-sim-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        link_ = (dir_ / "com2").string();
    }

    // The child is killed and reaped before its descriptors are closed and its directory removed;
    // each step runs only if its resource was set up.
    void TearDown() override {
        // stop() sets pid_ to -1, so this SIGKILL reaches only a program that a failed test left
        // running.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (log_fd_ >= 0)
            ::close(log_fd_);
        if (line_ >= 0)
            ::close(line_);
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // Starts the program; true once it says it is on the line.
    bool start(std::vector<std::string> args) {
        // The program's stderr goes into a pipe: the child gets the write end as descriptor 2 and
        // closes its copy of the read end. The parent keeps only the read end.
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
        // argv[0] is the program path. The pointers point into args, which stays unchanged until
        // posix_spawn has returned.
        args.insert(args.begin(), VELKO_DEVICE_SIM);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc =
            ::posix_spawn(&pid_, VELKO_DEVICE_SIM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_fds[1]);
        log_fd_ = pipe_fds[0];
        if (rc != 0) {
            // With pid_ at -1, TearDown does not send a signal to a process that was never
            // started.
            pid_ = -1;
            return false;
        }
        // Start counts as done only once "Tolvaris on" shows on stderr within 5 s; everything read
        // goes into log_ so failures can print it.
        log_ += read_until(log_fd_, 5000, [](const std::string& s) {
            return s.find("Tolvaris on") != std::string::npos;
        });
        return log_.find("Tolvaris on") != std::string::npos;
    }

    bool open_line() {
        // O_NOCTTY keeps the test from taking the pseudo-terminal as its controlling terminal.
        line_ = ::open(link_.c_str(), O_RDWR | O_NOCTTY);
        if (line_ < 0)
            return false;
        // Raw mode turns off echo, line buffering and CR translation, so the bytes 0xE4 and CR
        // pass through unchanged.
        termios t{};
        ::tcgetattr(line_, &t);
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B115200);
        ::cfsetospeed(&t, B115200);
        return ::tcsetattr(line_, TCSANOW, &t) == 0;
    }

    // Sends text as the PC does, one character at a time, and collects the
    // answer until it has `expected` bytes or 2 s have passed.
    std::string exchange(const std::string& text, std::size_t expected) {
        // Each character goes out in its own write, with no real-time gap between them.
        for (char c : text) {
            if (::write(line_, &c, 1) != 1)
                return "(write failed)";
        }
        return read_until(line_, 2000, [&](const std::string& s) { return s.size() >= expected; });
    }

    // SIGTERM, then the exit status once it has ended (-1 if it did not).
    int stop() {
        ::kill(pid_, SIGTERM);
        log_ += read_until(log_fd_, 5000, [](const std::string&) { return false; });
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // The result is -1 both when waitpid fails and when a signal ended the program rather than
        // exit.
        return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path dir_;
    std::string link_;
    pid_t pid_ = -1;
    int log_fd_ = -1;
    int line_ = -1;
    std::string log_;
};

// The program runs with its own key code and no printouts. It answers the attention byte and an
// 18-byte "c" answer that carries that key.
TEST_F(DeviceSimProgram, AnswersTheAttentionCharacterAndTheCodeCommandOnAPty) {
    const std::string sent_file = (dir_ / "sent.bin").string();
    const std::string card_file = (dir_ / "TOLVARI1.TLV").string();
    ASSERT_TRUE(start({"--link", link_, "--paced", "--key", "24681357", "--save-sent", sent_file,
                       "--save-card", card_file, "--printouts", "0", "--verbose"}))
        << log_;
    ASSERT_TRUE(open_line()) << link_;

    EXPECT_EQ(exchange("\xE4", 1), "\xE4");
    EXPECT_EQ(exchange("c\r", 18), "24681357lES     00");

    ::close(line_);
    line_ = -1;
    EXPECT_EQ(stop(), 0) << log_;
    struct stat st {};
    EXPECT_NE(::lstat(link_.c_str(), &st), 0) << "the link is removed on SIGTERM";
    // The saved file holds exactly the bytes sent to the PC, one after another: the echo and then
    // the "c" answer.
    EXPECT_EQ(file_bytes(sent_file),
              "\xE4"
              "24681357lES     00");
    const std::string card = file_bytes(card_file);
    ASSERT_EQ(card.size(), 2049u) << "an empty store: the kind byte and the header";
    // 15 = the kind byte 0, "TOLVARIS01" and the count "0000".
    EXPECT_EQ(card.substr(0, 15), std::string(1, '\0') + "TOLVARIS010000");
}

}  // namespace

namespace {

// A card for the card-reader import, written without any line.
TEST(DeviceSimCard, WriteCardWritesTheStoreFileAndEnds) {
    // The process id in the name keeps concurrent test processes from sharing the file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("velko-card-" + std::to_string(::getpid()) + ".tlv");
    const std::string command = std::string(VELKO_DEVICE_SIM) + " --write-card " + file.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string bytes = file_bytes(file);
    // The file is removed before the assertions, so a failing check does not leave it behind.
    std::filesystem::remove(file);
    ASSERT_GT(bytes.size(), 1u + 2048u);
    EXPECT_EQ(bytes[0], '\0');                  // kind "d"
    EXPECT_EQ(bytes.substr(1, 8), "TOLVARIS");  // the header
    // Positions 11-14 follow the kind byte and "TOLVARIS01": the default store holds three
    // printouts.
    EXPECT_EQ(bytes.substr(11, 4), "0003");     // three printouts
}

}  // namespace
