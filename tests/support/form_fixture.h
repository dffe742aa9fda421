#pragma once
// Everything a window test needs: a temporary working folder, simulated time,
// a fake port with COM 1 present, fake printers and dialogs, files written
// through a writer the test can make fail, and the window.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/form1.h"
#include "platform/check_box.h"
#include "platform/sim_clock.h"
#include "settings/velko_ini.h"
#include "support/failing_file_writer.h"
#include "support/fake_platform.h"
#include "support/fake_serial_port.h"

namespace velko::test {

class FormTest : public ::testing::Test {
  protected:
    FormTest();
    ~FormTest() override;

    // The working folder of the program; files are put there before load().
    std::filesystem::path folder() const { return dir_path_; }
    // The desktop's trash of the test: HOME and XDG_DATA_HOME point into a
    // temporary folder, so a "Löschen" never fills the machine's own trash.
    std::filesystem::path trash_folder() const { return data_home() / "Trash"; }
    std::filesystem::path data_home() const { return home_path_ / ".local" / "share"; }
    void write_file(const std::string& name, const std::string& bytes);
    std::optional<std::string> read_file(const std::string& name) const;
    // Constructs the window (if not yet) and runs the start-up, with what
    // follows right after the window is shown.
    Form1& load();
    Form1& form();
    // The window goes; the next load() starts the program anew in the same folder.
    void restart();
    // Presses START and lets the start sequence run to its end; false if it
    // did not end within the limit.
    bool run_start(std::int64_t limit_ms = 120'000);

    SimClock clock;
    FakeSerialPort port{clock};
    FakePortLocator locator;
    FakePrinters printers;
    FakeDialogs dialogs;
    DiskFileWriter disk;
    FailingFileWriter files{disk};
    int quits = 0;
    std::string time_text = "20061205_143005";
    Platform platform{clock,
                      port,
                      locator,
                      printers,
                      dialogs,
                      files,
                      [this] { ++quits; },
                      [this] { return time_text; }};

  private:
    QTemporaryDir dir_;
    std::filesystem::path dir_path_;
    QTemporaryDir home_;
    std::filesystem::path home_path_;
    QByteArray old_home_, old_data_home_;
    QString old_cwd_;
    std::unique_ptr<Form1> form_;
};

}  // namespace velko::test
