// What the user is told about a port: a refusal once per device file, the
// group and fix for a permission, the port's details.
#include "serial/port_notices.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace velko {
namespace {

// Substring check, so each assertion pins only the part of a message it cares about rather than
// its full wording.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(PortNotices, ARefusalIsToldOncePerDeviceFileAndRun) {
    PortNotices n;
    // The first refusal for a device file yields text naming the COM number with the file in
    // parentheses.
    const std::string busy = n.refusal(1, "/dev/ttyUSB0", OpenResult::in_use);
    EXPECT_TRUE(has(busy, "COM 1 (/dev/ttyUSB0)"));
    EXPECT_TRUE(has(busy, "belegt"));
    // Once a file has had its notice, later refusals for it yield an empty string, even for a
    // different reason such as denied, while another file still gets its own notice.
    EXPECT_EQ(n.refusal(1, "/dev/ttyUSB0", OpenResult::in_use), "");
    EXPECT_EQ(n.refusal(1, "/dev/ttyUSB0", OpenResult::denied), "");
    EXPECT_NE(n.refusal(2, "/dev/ttyUSB1", OpenResult::denied), "");
    // A not_found or failed result yields an empty string here, even on the first call for this
    // file.
    EXPECT_EQ(n.refusal(3, "/dev/ttyS0", OpenResult::not_found), "");
    EXPECT_EQ(n.refusal(3, "/dev/ttyS0", OpenResult::failed), "");
}

TEST(PortNotices, APermissionNamesTheFileItsGroupAndTheFix) {
    const std::string t = refusal_text(2, "/dev/ttyACM0", OpenResult::denied, "uucp");
    EXPECT_TRUE(has(t, "COM 2 (/dev/ttyACM0)"));
    EXPECT_TRUE(has(t, "keine Berechtigung"));
    EXPECT_TRUE(has(t, "\x84uucp\x93"));
    EXPECT_TRUE(has(t, "usermod -aG uucp"));
    EXPECT_TRUE(has(t, "ab- und wieder anmelden"));
    EXPECT_FALSE(has(t, "belegt"));
    // Unknown group: the usual one.
    EXPECT_TRUE(has(refusal_text(2, "/dev/x", OpenResult::denied, ""),
                    "\x84"
                    "dialout\x93"));
}

TEST(PortNotices, TheGroupComesFromTheDeviceFile) {
    // mkstemp creates the file, and the test expects its group to be that of the process's
    // effective group id.
    char tmpl[] = "/tmp/velko-group-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const group* g = ::getgrgid(::getegid());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(device_group(tmpl), g->gr_name);
    // Once the file is gone, device_group yields an empty string instead of a group name.
    std::filesystem::remove(tmpl);
    EXPECT_EQ(device_group(tmpl), "");
}

TEST(PortNotices, DetailsShowWhatTheSystemReports) {
    PortDetails d;
    d.device = "/dev/ttyUSB0";
    d.description = "FT232R USB UART";
    d.manufacturer = "FTDI";
    d.serial_number = "A50285BI";
    d.usb_vendor = 0x0403;
    d.usb_product = 0x6001;
    // Each field that is set gets its own line, and the USB ids print as four hex digits, so
    // 0x0403 appears as 0403.
    EXPECT_EQ(port_details_text(d),
              "Ger\xE4tedatei: /dev/ttyUSB0\nBeschreibung: FT232R USB UART\nHersteller: FTDI\n"
              "Seriennummer: A50285BI\nUSB-Hersteller-ID: 0403\nUSB-Produkt-ID: 6001");
    // With only the device set, the other lines are left out and one closing sentence takes their
    // place.
    PortDetails bare;
    bare.device = "/tmp/demo-com1";
    EXPECT_EQ(port_details_text(bare),
              "Ger\xE4tedatei: /tmp/demo-com1\nDas System meldet nichts weiter \xFC"
              "ber diesen Anschluss.");
}

}  // namespace
}  // namespace velko
