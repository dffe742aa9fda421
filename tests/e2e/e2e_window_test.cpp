// End to end in real time: the real QSerialPort on a pseudo-terminal, the
// simulated adapter on its other side, and the window (in-process, or the
// velko program itself). These take seconds, not microseconds.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <mutex>
#include <thread>

#include "app/form1.h"
#include "e2e/e2e_support.h"
#include "platform/file_writer.h"
#include "platform/qt_clock.h"
#include "serial/qt_serial_port.h"
#include "serial/traffic_file.h"
#include "serial/traffic_log.h"
#include "sim/device_machine.h"
#include "sim/pty_runner.h"
#include "support/form_fixture.h"

namespace velko::test {
namespace {

// Lets the event loop run until done() holds or the time is up.
bool run_event_loop_until(const std::function<bool()>& done, int timeout_ms) {
    // Polls instead of waiting on a signal: each round runs a nested event loop for 20 ms so Qt
    // timers and port notifications get delivered, then checks done() again. A done() that already
    // holds returns true even with a timeout of 0, and the wait can run over timeout_ms by up to
    // one 20 ms round.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeout_ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Runs the event loop for a fixed span, so the window keeps handling its timers and port events
// while the test only watches, for example its CPU use.
void run_event_loop_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// User plus system CPU time of the whole process in seconds, the simulator thread included; the
// microsecond parts are added before dividing, so 0.6 s user and 0.5 s system give 1.1.
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Answers COM 1 with the link path in the temporary folder and every other port number with an
// empty string.
class PtyLocator : public PortLocator {
  public:
    std::string device_for(int n) override { return n == 1 ? com1 : std::string{}; }
    std::string com1;
};

// Runs the window on the real Qt serial port while a simulator thread serves the other end of a
// pseudo-terminal reached through the com1 link; the working folder is the temporary directory, so
// printout files land where files() looks.
class RealTimeWindow : public ::testing::Test {
  protected:
    // The current directory moves into the temporary folder before any window exists, and COM 1
    // points at the link path, which only appears once a simulator is started.
    RealTimeWindow() {
        folder_ = std::filesystem::path(dir_.path().toStdString());
        old_cwd_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        link_ = (folder_ / "com1").string();
        locator_.com1 = link_;
    }

    // The order matters: the simulator thread is joined first so it no longer touches its machine,
    // then the window goes, then the old directory comes back. On failure the collected simulator
    // log is printed under the same lock its thread used.
    ~RealTimeWindow() override {
        stop_sim();
        form_.reset();
        QDir::setCurrent(old_cwd_);
        if (HasFailure()) {
            std::lock_guard<std::mutex> lock(log_mutex_);
            for (const auto& line : log_) std::fprintf(stderr, "  sim: %s\n", line.c_str());
        }
    }

    // The fixture owns the machine, so it outlives the runner thread that refers to it.
    void start_sim(sim::AdapterConfig config) {
        machine_ = std::make_unique<sim::AdapterMachine>(std::move(config));
        run_on_pty(*machine_);
    }

    void start_device(sim::DeviceConfig config) {
        device_ = std::make_unique<sim::DeviceMachine>(std::move(config));
        run_on_pty(*device_);
    }

    // The log callback copies the timer and stamps each line with the milliseconds since this
    // start, cut to 200 characters, under the mutex because the runner thread calls it. If open
    // fails, ASSERT_TRUE returns from this function only, so no thread starts and stop_sim has
    // nothing to join.
    void run_on_pty(sim::LineMachine& machine) {
        sim::RunnerOptions o;
        o.link = link_;
        o.verbose = true;
        QElapsedTimer since;
        since.start();
        o.log = [this, since](const std::string& s) {
            std::lock_guard<std::mutex> lock(log_mutex_);
            log_.push_back(std::to_string(since.elapsed()) + " ms " + s.substr(0, 200));
        };
        runner_ = std::make_unique<sim::PtyRunner>(machine, o);
        std::string error;
        ASSERT_TRUE(runner_->open(&error)) << error;
        thread_ = std::thread([this] { runner_->run(); });
    }

    // Returns at once when no thread runs or it was already joined, so calling it twice, as the
    // tests and the destructor do, is harmless.
    void stop_sim() {
        if (!thread_.joinable())
            return;
        runner_->request_stop();
        thread_.join();
    }

    // Each call builds a fresh window on the shared platform and runs its load step; the tests
    // expect COM 1 open right after it.
    Form1& load() {
        form_ = std::make_unique<Form1>(platform_);
        form_->Form_Load();
        return *form_;
    }

    std::vector<std::filesystem::path> files() const { return printout_files(folder_); }
    // True once any printout file is in the folder; the event loop keeps running meanwhile.
    bool wait_for_file(int timeout_ms) {
        return run_event_loop_until([&] { return !files().empty(); }, timeout_ms);
    }

    QTemporaryDir dir_;
    std::filesystem::path folder_;
    QString old_cwd_;
    std::string link_;

    QtClock clock_;
    QtSerialPort serial_;
    PtyLocator locator_;
    FakePrinters printers_;
    FakeDialogs dialogs_;
    DiskFileWriter files_;
    // Clock, serial port and file writing are real, printers and dialogs are fakes; the last
    // callable returns the current local time as yyyyMMdd_HHmmss.
    Platform platform_{clock_,
                       serial_,
                       locator_,
                       printers_,
                       dialogs_,
                       files_,
                       [] {},
                       [] { return QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss").toStdString(); }};
    std::unique_ptr<Form1> form_;

    // A test starts either an adapter or a device; the runner and its thread serve whichever it
    // was.
    std::unique_ptr<sim::AdapterMachine> machine_;
    std::unique_ptr<sim::DeviceMachine> device_;
    std::unique_ptr<sim::PtyRunner> runner_;
    std::thread thread_;
    // Guards log_, which the runner thread appends to and the destructor reads.
    std::mutex log_mutex_;
    std::vector<std::string> log_;
};

// An adapter plugged in from the start, sending a printout of the given length and seed at the
// line's pace in bursts of 256 bytes with 150 ms pauses.
sim::AdapterConfig paced_adapter(int speed, std::size_t length, std::uint32_t seed) {
    sim::AdapterConfig c;
    c.speed = speed;
    c.plugged_in_at_start = true;
    c.paced = true;
    c.printout.length = length;
    c.printout.seed = seed;
    c.burst_size = 256;
    c.burst_pause_ms = 150;
    return c;
}

TEST_F(RealTimeWindow, Start9600StoresThePrintoutTheAdapterSent) {
    start_sim(paced_adapter(9600, 1500, 11));
    Form1& form = load();
    ASSERT_TRUE(form.MSComm1().is_open());
    form.startbutton_Click();  // about 7 s: the adapter reset through DTR comes first
    ASSERT_TRUE(wait_for_file(15'000));
    stop_sim();

    EXPECT_EQ(machine_->printouts_finished(), 1);
    EXPECT_EQ(machine_->last_options(), "lES     ");
    // Exactly one file, named after the time the adapter gave its printout.
    const auto found = files();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].filename().string(), machine_->last_printout().time + ".txt");
    // At 9600 nothing but the printout is sent, so the sent bytes equal its text and the file
    // holds all of them scrambled.
    EXPECT_EQ(machine_->sent(), machine_->last_printout().text);
    EXPECT_EQ(file_bytes(found[0]), scrambled_file(machine_->sent()));
}

TEST_F(RealTimeWindow, Start4800RunsTheDialogAndTheAcknowledgedTransfer) {
    start_sim(paced_adapter(4800, 600, 12));
    Form1& form = load();
    form.readout()->baudcombo->setEditText("4800");
    ASSERT_TRUE(form.MSComm1().is_open());
    form.startbutton_Click();
    ASSERT_TRUE(wait_for_file(15'000));
    stop_sim();

    EXPECT_EQ(machine_->printouts_finished(), 1);
    // The adapter's answers to the START dialog come first; the file must hold only the printout
    // text that follows them.
    const std::string dialog = "OK\rOK\r*ZEIT*:19720514081530\rOK\rEINSAT\r";
    EXPECT_EQ(machine_->sent(), dialog + "EINSAT\r\x11" + machine_->last_printout().text);
    const auto found = files();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(file_bytes(found[0]), scrambled_file(machine_->last_printout().text));
}

TEST_F(RealTimeWindow, UnplugClosesThePortAndLeavesTheProgramIdle) {
    sim::AdapterConfig c = paced_adapter(9600, 4000, 13);
    // Smaller bursts spread the 4000 bytes over more pauses, leaving time to pull the cable in the
    // middle of the printout.
    c.burst_size = 64;
    start_sim(c);
    Form1& form = load();
    ASSERT_TRUE(form.MSComm1().is_open());
    ASSERT_TRUE(run_event_loop_until([&] { return runner_->pc_connected(); }, 2000));
    // The printout is started from the simulator's side, without START in the window.
    runner_->request_printout();
    // Part of the printout is on its way when the cable comes off.
    ASSERT_TRUE(run_event_loop_until([&] { return form.receive().received().size() > 300; }, 5000));
    // Stopping the runner and closing its end is the unplug; the window must notice it on its own.
    stop_sim();
    runner_->close();

    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(run_event_loop_until([&] { return !form.MSComm1().is_open(); }, 1000))
        << "the port is still open a second after the unplug";
    // How long the window took to see the port closed is recorded as a test property.
    RecordProperty("port_closed_after_ms", static_cast<int>(t.elapsed()));
    EXPECT_TRUE(run_event_loop_until(
        [&] { return form.statuszeile()->text().contains(QString::fromUtf8("ist weg")); }, 1000))
        << "no word to the user: " << form.statuszeile()->text().toStdString();

    // After the unplug the window must idle: under half a CPU second in two seconds of event loop,
    // so it does not busy-wait on the lost port.
    const double before = cpu_seconds();
    run_event_loop_for(2000);
    const double used = cpu_seconds() - before;
    RecordProperty("cpu_ms_in_2s", static_cast<int>(used * 1000));
    EXPECT_LT(used, 0.5) << "CPU seconds used in 2 s of waiting after the unplug";

    // What had arrived before the unplug is kept, not lost.
    ASSERT_TRUE(wait_for_file(5000));
    const auto found = files();
    ASSERT_EQ(found.size(), 1u);
    // The stored part must be a prefix of what was sent and at least the 300 bytes seen before the
    // unplug.
    const std::string kept = unscrambled_text(file_bytes(found[0]));
    EXPECT_GE(kept.size(), 300u);
    EXPECT_EQ(machine_->sent().substr(0, kept.size()), kept);
}

// An adapter unplugged and plugged in again at the same device file: the port
// opens again by itself, within a second, and the next printout arrives; the
// traffic log saw it.
TEST_F(RealTimeWindow, APortThatComesBackAtTheSamePathIsReopened) {
    const std::string log_path = (folder_ / "verkehr.log").string();
    TrafficFile log_file(log_path);
    // The traffic log is written into the temporary folder with wall-clock milliseconds and must
    // be active before the window starts.
    TrafficLog traffic(log_file, [] { return QDateTime::currentMSecsSinceEpoch(); });
    traffic.start();
    ASSERT_TRUE(traffic.active());
    const sim::AdapterConfig c = paced_adapter(9600, 500, 14);
    start_sim(c);
    Form1& form = load();
    // Attached after load, so the traffic of the port opened again later goes into it.
    form.MSComm1().set_traffic_log(&traffic);
    ASSERT_TRUE(form.MSComm1().is_open());
    ASSERT_TRUE(run_event_loop_until([&] { return runner_->pc_connected(); }, 2000));

    stop_sim();
    runner_->close();
    // The first runner is destroyed so a new one can serve the same link path.
    runner_.reset();
    // waiting() shows the window found the port closed and is now looking for it again.
    ASSERT_TRUE(run_event_loop_until([&] { return form.reopen().waiting(); }, 2000))
        << "the port was not found closed after the unplug";
    EXPECT_FALSE(form.MSComm1().is_open());
    const double before = cpu_seconds();
    run_event_loop_for(2500);  // away for more than two looks
    RecordProperty("cpu_ms_while_away_2500ms", static_cast<int>((cpu_seconds() - before) * 1000));
    EXPECT_FALSE(form.MSComm1().is_open());

    // A new machine from the same config; the window must open the port within 1.5 s without any
    // action by the test.
    start_sim(c);  // a new pty behind the same link
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(run_event_loop_until([&] { return form.MSComm1().is_open(); }, 3000));
    RecordProperty("reopened_after_ms", static_cast<int>(t.elapsed()));
    EXPECT_LE(t.elapsed(), 1500);
    EXPECT_FALSE(form.reopen().waiting());
    EXPECT_TRUE(form.statuszeile()->text().contains("ist wieder da"))
        << form.statuszeile()->text().toStdString();
    ASSERT_TRUE(run_event_loop_until([&] { return runner_->pc_connected(); }, 2000));
    runner_->request_printout();
    ASSERT_TRUE(wait_for_file(10'000));
    stop_sim();
    form.MSComm1().set_traffic_log(nullptr);
    const auto found = files();
    ASSERT_EQ(found.size(), 1u);
    // machine_ is now the second adapter, and only its bytes are in the file, since the first one
    // sent no printout.
    EXPECT_EQ(file_bytes(found[0]), scrambled_file(machine_->sent()));
    const std::string logged = file_bytes(log_path);
    // The log must begin with its mark and hold at least one line of the " <- " direction.
    EXPECT_EQ(logged.rfind(std::string(kTrafficLogMark), 0), 0u);
    EXPECT_NE(logged.find(" <- "), std::string::npos) << logged.substr(0, 500);
}

// The device link paces its characters on Qt timers and takes the answers
// the real port delivers.
TEST_F(RealTimeWindow, AStatusQueryOfTheDevice) {
    sim::DeviceConfig c;
    c.paced = true;
    start_device(c);
    Form1& form = load();
    form.readout()->Check8->setCheckState(Qt::Checked);
    ASSERT_TRUE(form.MSComm1().is_open());
    ASSERT_TRUE(run_event_loop_until([&] { return runner_->pc_connected(); }, 2000));
    form.device_controls()->status_abfragen();
    // The query runs as jobs; the wait ends when none is busy, up to 15 s at the paced line speed.
    ASSERT_TRUE(run_event_loop_until([&] { return !form.tolvaris()->jobs.busy(); }, 15'000));
    stop_sim();
    // Gathers the lines of the device list to look for the answers of the simulated device.
    QStringList log;
    for (int i = 0; i < form.device()->List3->count(); ++i)
        log.push_back(form.device()->List3->item(i)->text());
    EXPECT_TRUE(log.contains("Version: TOLVARIS V2.14")) << log.join('|').toStdString();
    EXPECT_TRUE(log.contains("MMC Ausleseanzahl der akt. Datei: 0003"));
    EXPECT_EQ(form.device()->tolvaris_fehlerstatus->text(), "betriebsbereit (00)");
    EXPECT_TRUE(form.tolvaris()->link.verbunden);
    EXPECT_EQ(form.tolvaris()->state.ausdruckanzahl, 3);
}

// A download of the device's store file at the line's pace, split and stored.
TEST_F(RealTimeWindow, ADownloadFromTheDevice) {
    sim::DeviceConfig c;
    c.paced = true;
    start_device(c);
    Form1& form = load();
    form.readout()->Check8->setCheckState(Qt::Checked);
    ASSERT_TRUE(run_event_loop_until([&] { return runner_->pc_connected(); }, 2000));
    form.device_controls()->tolvaris_lesen_d_Click();
    // Done only when three files exist and no job is busy or held, so the last file is complete
    // and nothing is left queued.
    ASSERT_TRUE(run_event_loop_until(
        [&] {
            return files().size() == 3 && !form.tolvaris()->jobs.busy() &&
                   !form.tolvaris()->jobs.held();
        },
        20'000));
    stop_sim();
    std::vector<std::string> stored = device_->store().printouts();
    std::vector<std::string> got;
    for (const auto& f : files()) got.push_back(unscrambled_text(file_bytes(f)));
    // Both sides are sorted because the file names, not the store's order, decide the folder's
    // order.
    std::sort(stored.begin(), stored.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, stored);
    EXPECT_EQ(form.device()->tolvaris_fehlerstatus->text(), "betriebsbereit (00)");
}

// The velko program itself, started as the user would, with the adapter
// simulator as a program of its own on COM 1.
TEST(RealTimeProgram, UnaskedPrintoutIsStoredByTheProgram) {
    QTemporaryDir dir;
    const std::filesystem::path folder(dir.path().toStdString());
    const QString link = dir.filePath("com1");
    const QString sent_file = dir.filePath("sent.bin");

    QProcess adapter;
    adapter.setProcessChannelMode(QProcess::SeparateChannels);
    // A paced 900-byte printout in bursts of 128 with seed 21; --save-sent writes what went on the
    // line to sent.bin, the reference for the stored file.
    adapter.start(VELKO_ADAPTER_SIM, {"--link", link, "--paced", "--plug-in-every", "60",
                                      "--plug-in-after", "2", "--length", "900", "--seed", "21",
                                      "--burst", "128", "--save-sent", sent_file, "--verbose"});
    ASSERT_TRUE(adapter.waitForStarted(5000));
    // velko starts only once the simulator's link exists, since COM 1 points at it.
    ASSERT_TRUE(run_event_loop_until([&] { return QFileInfo(link).isSymLink(); }, 5000));

    QProcess velko;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform runs the window without a display; COM 1 is the link and every other
    // port is left empty.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELKO_COM1", link);
    for (int n = 2; n <= 8; ++n) env.insert(QString("VELKO_COM%1").arg(n), "");  // no other ports
    velko.setProcessEnvironment(env);
    velko.setWorkingDirectory(dir.path());
    velko.start(VELKO_EXE, {});
    ASSERT_TRUE(velko.waitForStarted(5000));

    // Nobody presses START: the file must come from a printout the adapter sends unasked.
    const bool stored =
        run_event_loop_until([&] { return !printout_files(folder).empty(); }, 20'000);
    // Both processes are ended before any assertion, so a failed check leaves neither running; the
    // adapter's stderr is read only after it ends.
    velko.terminate();
    if (!velko.waitForFinished(5000))
        velko.kill();
    adapter.terminate();
    const bool adapter_ended = adapter.waitForFinished(5000);
    const QString adapter_log = QString::fromLocal8Bit(adapter.readAllStandardError());
    ASSERT_TRUE(stored) << "no printout file; adapter log:\n" << adapter_log.toStdString();
    ASSERT_TRUE(adapter_ended);
    EXPECT_EQ(adapter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(adapter.exitCode(), 0) << adapter_log.toStdString();
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the simulator removes its link on SIGTERM";

    const std::string sent = file_bytes(sent_file.toStdString());
    // The whole printout reached the line, and the single file is its scrambled form.
    ASSERT_EQ(sent.size(), 900u) << adapter_log.toStdString();
    const auto found = printout_files(folder);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(file_bytes(found[0]), scrambled_file(sent));
}

}  // namespace
}  // namespace velko::test
