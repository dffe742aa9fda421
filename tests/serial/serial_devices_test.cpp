// The serial ports read from a /sys/class/tty laid out as the kernel lays it
// out: each entry a link to the tty's folder, which links to its device and,
// for a UART port, names the UART's type.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "serial/serial_devices.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

class SerialDevices : public ::testing::Test {
  protected:
    SerialDevices() {
        root_ = fs::temp_directory_path() / ("velko-sys-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(class_tty());
    }
    ~SerialDevices() override { fs::remove_all(root_); }

    fs::path class_tty() const { return root_ / "class" / "tty"; }

    // A tty; `on_device` gives it a device, `uart_type` the type file of a UART port.
    void add_tty(const std::string& name, bool on_device, std::optional<std::string> uart_type) {
        const fs::path dev = root_ / "devices" / ("parent_" + name);
        const fs::path tty = on_device ? dev / "tty" / name : root_ / "devices/virtual/tty" / name;
        fs::create_directories(tty);
        if (on_device)
            fs::create_directory_symlink("../..", tty / "device");
        if (uart_type)
            std::ofstream(tty / "type") << *uart_type << "\n";
        fs::create_directory_symlink(tty, class_tty() / name);
    }

  private:
    fs::path root_;
};

TEST_F(SerialDevices, PortsWithHardwareAndVirtualSerialTtysButNoConsolesOrReservedPorts) {
    struct Case {
        const char* name;
        bool on_device;
        std::optional<std::string> uart_type;
        bool listed;
    };
    const Case cases[] = {
        {"ttyUSB0", true, std::nullopt, true},  // USB adapter
        {"ttyACM1", true, std::nullopt, true},
        {"ttyS0", true, "4", true},   // built-in 16550A
        {"ttyS1", true, "0", false},  // reserved by the kernel, no UART behind it
        {"ttyAMA0", true, "83", true},
        {"tty1", false, std::nullopt, false},  // virtual console
        {"console", false, std::nullopt, false},
        {"ptmx", false, std::nullopt, false},
        {"rfcomm0", false, std::nullopt, true},  // Bluetooth
        {"rfcomm256", false, std::nullopt, false},
        {"rfcommX", false, std::nullopt, false},
        {"ttyGS0", false, std::nullopt, true},  // gadget serial
        {"tnt0", false, std::nullopt, true},    // null-modem pair
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        add_tty(c.name, c.on_device, c.uart_type);
        if (c.listed)
            expected.push_back(std::string("/dev/") + c.name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_serial_devices(class_tty()), expected);
}

TEST_F(SerialDevices, NoTtyFolderListsNothing) {
    EXPECT_TRUE(list_serial_devices(class_tty() / "gibt-es-nicht").empty());
}

}  // namespace
}  // namespace velko
