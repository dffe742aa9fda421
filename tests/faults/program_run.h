#pragma once
// One run of the velko program as the user starts it: offscreen, COM 1 on a
// pseudo-terminal with a line machine on the far side, its working folder a
// fresh folder (optionally a tmpfs mount), its dialogs written to a file.
// Everything it starts or mounts it ends and unmounts, also on failure.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sim/line_machine.h"
#include "sim/pty_runner.h"

namespace velko::test {

// Bytes put on the line by the test, all at once (the pty paces nothing).
class RawLine : public sim::LineMachine {
  public:
    void on_bytes_from_pc(std::string_view, std::int64_t) override {}
    std::string take_output_due(std::int64_t) override { return std::exchange(queued, {}); }
    std::optional<std::int64_t> next_event_ms() const override {
        return queued.empty() ? std::nullopt : std::optional<std::int64_t>(0);
    }
    int line_speed() const override { return 9600; }
    bool paced() const override { return false; }
    void trigger_printout(std::int64_t) override {}
    void replug(std::int64_t) override {}
    bool busy() const override { return !queued.empty(); }
    int printouts_finished() const override { return 0; }
    std::string queued;
};

class ProgramRun {
  public:
    ProgramRun();
    ~ProgramRun();

    // The Windows program under wine instead (VELKO_WINE_EXE names velko.exe;
    // unset: the Linux one): a wine prefix of the run's own, COM1 on the same
    // pseudo-terminal, the same working folder (a mount stays a drive of its
    // own to the program).
    static std::string wine_exe();
    bool under_wine() const { return !wine_exe().empty(); }

    const std::filesystem::path& work() const { return work_; }
    // A tmpfs over the working folder; false when refused (not root).
    bool mount_work(const std::string& options);
    bool remount_work(const std::string& options);
    void unmount_work();

    // The far side of COM 1; a second call is the adapter plugged in anew.
    void plug_in(sim::LineMachine& machine);
    void unplug();  // the pty closes and its link goes, as a pulled cable
    bool connected() const { return runner_ && runner_->pc_connected(); }
    template <class F>
    auto with_machine(F&& f) {
        return runner_->with_machine(std::forward<F>(f));
    }
    void wake_line();                   // after with_machine changed the machine
    static std::int64_t line_now_ms();  // the clock the line machine runs on

    // A virtual X server of its own (Xvfb), for a row that clicks a button;
    // the program then starts on it instead of offscreen. False: no Xvfb.
    bool start_x_server();
    // Clicks at (x, y) of the program's window through xdotool.
    bool click(int x, int y);
    // Whether the program has ended by itself, and its exit code then.
    std::optional<int> exit_code();

    // For the next start: the file every open-file dialog gives, the button
    // pressed once the window is up (its object name).
    void answer_open_file(const std::filesystem::path& file) { file_to_open_ = file; }
    void press_at_start(const std::string& button) { press_ = button; }

    void start_program();
    bool alive();
    // SIGTERM, as the session ends; false when it had to be killed.
    bool end_program();
    void kill_program();  // SIGKILL
    pid_t pid() const { return pid_; }
    // CPU seconds the program used so far.
    double cpu_seconds() const;

    std::string dialogs() const;  // what the program told the user
    std::string program_log() const;

    // Polls every 20 ms in real time.
    static bool wait_until(const std::function<bool()>& done, int timeout_ms);

  private:
    // wineboot and COM1 in the run's prefix; false when wine refused.
    bool prepare_wine();
    std::filesystem::path root_, work_, link_, dialog_log_, program_log_;
    bool wine_ready_ = false;
    bool mounted_ = false;
    std::unique_ptr<sim::PtyRunner> runner_;
    std::thread line_;
    pid_t pid_ = -1;
    pid_t x_pid_ = -1;
    std::string display_;
    std::filesystem::path file_to_open_;
    std::string press_;
};

}  // namespace velko::test
