#pragma once
// Everything a window test needs: a temporary working folder, simulated time,
// a fake port with COM 1 present, fake printers and dialogs, and the window.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/form1.h"
#include "platform/check_box.h"
#include "platform/sim_clock.h"
#include "settings/velko_ini.h"
#include "support/fake_platform.h"
#include "support/fake_serial_port.h"

namespace velko::test {

class FormTest : public ::testing::Test {
  protected:
    FormTest();
    ~FormTest() override;

    // The working folder of the program; files are put there before load().
    std::filesystem::path folder() const { return dir_path_; }
    void write_file(const std::string& name, const std::string& bytes);
    std::optional<std::string> read_file(const std::string& name) const;
    // Constructs the window (if not yet) and runs the start-up.
    Form1& load();
    Form1& form();

    SimClock clock;
    FakeSerialPort port{clock};
    FakePortLocator locator;
    FakePrinters printers;
    FakeDialogs dialogs;
    int quits = 0;
    std::string time_text = "20061205_143005";
    Platform platform{
        clock, port, locator, printers, dialogs, [this] { ++quits; }, [this] { return time_text; }};

  private:
    QTemporaryDir dir_;
    std::filesystem::path dir_path_;
    QString old_cwd_;
    std::unique_ptr<Form1> form_;
};

}  // namespace velko::test
