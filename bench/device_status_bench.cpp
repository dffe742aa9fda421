// bench_device_status: a full status query of the Tolvaris, in real time, by
// the window with the real serial port, against the simulated device on a
// pseudo-terminal. For each run: the query's duration beside the pacing floor
// (every character sent waits 100 ms), and the CPU time the program used
// during the query beside the same span right after, idle.
//
//   bench_device_status [--runs N]
#include <sys/resource.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/form1.h"
#include "platform/file_writer.h"
#include "platform/qt_clock.h"
#include "serial/qt_serial_port.h"
#include "sim/device_machine.h"
#include "sim/pty_runner.h"
#include "support/fake_platform.h"

namespace {

using namespace velko;

// Adds user and system time of the calling thread only, so the simulator's own thread is not
// counted; e.g. 1 s user, 0 s system, 500 µs and 250 µs give 1000 + 0.75 = 1000.75 ms.
double cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

// Runs a nested Qt event loop for `ms`, so the window's timers and serial signals are handled
// while main waits.
void run_loop_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Checks `done` before each 5 ms slice and gives up once more than `timeout_ms` have passed, so a
// wait can run a slice past the limit.
bool run_loop_until(const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeout_ms)
            return false;
        run_loop_for(5);
    }
    return true;
}

// Gives the pseudo-terminal's link for port 1 and an empty name for every other port.
class OnePort : public PortLocator {
  public:
    std::string device_for(int n) override { return n == 1 ? com1 : std::string{}; }
    std::string com1;
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
    // Must be set before the QApplication is built, so the window runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Files the window writes land in the temporary folder and go with it.
    QDir::setCurrent(dir.path());

    sim::DeviceConfig config;
    config.paced = true;
    sim::DeviceMachine machine(config);
    sim::RunnerOptions options;
    options.link = dir.filePath("com1").toStdString();
    options.log = [](const std::string&) {};
    sim::PtyRunner runner(machine, options);
    std::string error;
    if (!runner.open(&error)) {
        std::fprintf(stderr, "bench_device_status: no pseudo-terminal: %s\n", error.c_str());
        return 2;
    }
    // The simulator serves the pseudo-terminal on its own thread while this thread runs the Qt
    // loops; it is stopped and joined at the end.
    std::thread sim_thread([&] { runner.run(); });

    QtClock clock;
    QtSerialPort serial;
    OnePort ports;
    ports.com1 = options.link;
    test::FakePrinters printers;
    test::FakeDialogs dialogs;
    DiskFileWriter files;
    Platform platform{clock,
                      serial,
                      ports,
                      printers,
                      dialogs,
                      files,
                      [] {},
                      [] { return QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss").toStdString(); }};
    Form1 form(platform);
    form.Form_Load();
    form.readout()->Check8->setCheckState(Qt::Checked);
    run_loop_until([&] { return runner.pc_connected(); }, 2000);

    std::printf("%-5s %10s %10s %12s %12s %10s\n", "run", "query ms", "floor ms", "CPU query ms",
                "CPU idle ms", "commands");
    int failures = 0;
    for (int r = 1; r <= runs; ++r) {
        form.tolvaris()->link.verbunden = false;  // each run with its connection test
        // The device's command count before the run; the difference afterwards is this run's
        // commands.
        const std::size_t before = runner.with_machine([](sim::LineMachine& m) {
            return static_cast<sim::DeviceMachine&>(m).commands().size();
        });
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpu_ms();
        form.device_controls()->status_abfragen();
        // A query still busy after 30 s counts as a failure, prints no row and makes the exit
        // status 1.
        if (!run_loop_until([&] { return !form.tolvaris()->jobs.busy(); }, 30'000)) {
            ++failures;
            continue;
        }
        const double query_ms = static_cast<double>(t.elapsed());
        const double cpu_query = cpu_ms() - cpu0;
        const double cpu1 = cpu_ms();
        // The idle span lasts as long as the query, so the two CPU figures cover equal wall time.
        run_loop_for(static_cast<int>(query_ms));
        const double cpu_idle = cpu_ms() - cpu1;
        const std::size_t commands = runner.with_machine([&](sim::LineMachine& m) {
            return static_cast<sim::DeviceMachine&>(m).commands().size() - before;
        });
        // "ä", then each command's characters and its CR.
        const double floor_ms = 100.0 * (1 + 2.0 * static_cast<double>(commands));
        std::printf("%-5d %10.0f %10.0f %12.1f %12.1f %10zu\n", r, query_ms, floor_ms, cpu_query,
                    cpu_idle, commands);
    }
    // The runner is stopped before the join, so the thread can end before main returns.
    runner.request_stop();
    sim_thread.join();
    return failures == 0 ? 0 : 1;
}
