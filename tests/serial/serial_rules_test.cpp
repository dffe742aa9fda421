/*
 * Checks the rules that turn port text, speed text and settings strings into values, the mapping
 * of COM numbers to device files, and how CommPort handles refused values and closed ports. The
 * pure functions are driven by tables of inputs and expected results. CommPort is tested against
 * RecordingPort, which records the device, line settings and line states it is handed, and
 * MapLocator, which knows files only for COM 1 and COM 2. The CommPort tests require that settings
 * and line states chosen before open are kept and passed to the port when open succeeds.
 */
#include <gtest/gtest.h>

#include <map>

#include "serial/com_mapping.h"
#include "serial/comm_port.h"
#include "serial/port_settings.h"

namespace velko {
namespace {

// Only the final character is read as a digit: "COM 12" gives 2, a letter or empty text gives 0,
// and the text before the digit need not be "COM".
TEST(PortRules, OnlyTheLastCharacterOfThePortTextCounts) {
    EXPECT_EQ(comport_from_text("COM 3"), 3);
    EXPECT_EQ(comport_from_text("COM 12"), 2);
    EXPECT_EQ(comport_from_text("COM X"), 0);
    EXPECT_EQ(comport_from_text(""), 0);
    EXPECT_EQ(comport_from_text("Combo1"), 1);
}

TEST(PortRules, AListedPortAboveEightIsNamedWholeAndOnlyByItsEntry) {
    const struct {
        const char* text;
        std::vector<int> listed_above;
        int comport;
    } cases[] = {
        {"COM 12", {12}, 12},    {"COM 12", {}, 2},  {"COM 12", {9, 13}, 2},
        {"COM 255", {255}, 255}, {"COM12", {12}, 2}, {"COM 12 ", {12}, 0},
        {"COM 3", {12}, 3},      {"COM 9", {9}, 9},  {"COM X", {12}, 0},
    };
    // The whole number counts only if the text equals the entry text of a listed number: "COM 12"
    // with 12 listed gives 12, while "COM12" falls back to its last digit, 2, and "COM 12 " to its
    // trailing space, 0.
    for (const auto& c : cases)
        EXPECT_EQ(comport_from_text(c.text, c.listed_above), c.comport) << c.text;
}

TEST(PortRules, PortsAboveEightAreFoundAmongTheSystemsNames) {
    // Entries numbered 8 or less or above 255, written with a leading zero, or followed by other
    // characters are left out; 12 appears once although both com12 and COM12 are given.
    EXPECT_EQ(com_numbers_above_eight({"COM1", "COM9", "com12", "COM12", "LPT1", "COM256", "COM09",
                                       "COMX", "COM255", "\\Device\\Serial0", "COM", "COM8",
                                       "C:", "COM1000", "COM1a"}),
              (std::vector<int>{9, 12, 255}));
    EXPECT_TRUE(com_numbers_above_eight({}).empty());
    // The entry text puts a space between COM and the number, which is the form comport_from_text
    // accepts as a whole listed entry.
    EXPECT_EQ(com_entry_text(12), "COM 12");
}

TEST(PortRules, EachSpeedHasItsProtocolAndOnlyTheExactTextCounts) {
    // Four exact speed texts map to a mode each and back through speed_text; a prefix such as
    // "96", a longer text such as "1100" or surrounding spaces give other.
    const std::pair<const char*, ProtocolMode> cases[] = {
        {"110", ProtocolMode::listen},  {"4800", ProtocolMode::dialog},
        {"9600", ProtocolMode::frame},  {"115200", ProtocolMode::device},
        {"96", ProtocolMode::other},    {"19200", ProtocolMode::other},
        {"9600 ", ProtocolMode::other}, {" 4800", ProtocolMode::other},
        {"", ProtocolMode::other},      {"1100", ProtocolMode::other},
    };
    for (auto [speed, mode] : cases) {
        EXPECT_EQ(protocol_mode(speed), mode) << speed;
        if (mode != ProtocolMode::other) {
            EXPECT_EQ(speed_text(mode), speed);
        }
    }
    EXPECT_EQ(speed_text(ProtocolMode::other), "");
}

// Every speed gets no parity and one stop bit, and only 110 uses seven data bits; an unknown speed
// such as 96 still gets a string, which parse_settings_string then refuses.
TEST(PortRules, SettingsStringPerSpeed) {
    EXPECT_EQ(settings_string_for("9600"), "9600,N,8,1");
    EXPECT_EQ(settings_string_for("4800"), "4800,N,8,1");
    EXPECT_EQ(settings_string_for("110"), "110,N,7,1");
    EXPECT_EQ(settings_string_for("115200"), "115200,N,8,1");
    EXPECT_EQ(settings_string_for("96"), "96,N,8,1");
}

TEST(PortRules, TheComponentRefusesSettingsItCannotUse) {
    // A lowercase parity letter is taken as uppercase; a baud rate of 96, a missing or extra
    // field, an unknown parity letter, nine data bits and three stop bits are all refused.
    EXPECT_EQ(parse_settings_string("110,N,7,1"), (LineSettings{110, 'N', 7, 1}));
    EXPECT_EQ(parse_settings_string("115200,n,8,2"), (LineSettings{115200, 'N', 8, 2}));
    for (const char* bad : {"96,N,8,1", "9600,N,8", "9600,X,8,1", "9600,N,9,1", ",N,8,1", "abc",
                            "9600,N,8,1,1", "9600,N,8,3"})
        EXPECT_FALSE(parse_settings_string(bad)) << bad;
}

// The readout boxes are enabled only at the frame and device speeds.
TEST(PortRules, OptionBoxesOnlyAt9600And115200) {
    EXPECT_TRUE(readout_boxes_enabled("9600"));
    EXPECT_TRUE(readout_boxes_enabled("115200"));
    EXPECT_FALSE(readout_boxes_enabled("4800"));
    EXPECT_FALSE(readout_boxes_enabled("110"));
    EXPECT_FALSE(readout_boxes_enabled("96"));
}

// Wraps a map as the override lookup that assign_com_ports takes: a missing number yields nullopt,
// a present one its value, even when that value is empty.
std::function<std::optional<std::string>(int)> env_of(std::map<int, std::string> m) {
    return [m](int n) -> std::optional<std::string> {
        auto it = m.find(n);
        if (it == m.end())
            return std::nullopt;
        return it->second;
    };
}

// Without overrides, the adapter files (ACM, then USB here) come before the built-in ttyS ports,
// each ordered by the number in its name, so ttyUSB2 precedes ttyUSB10.
TEST(ComMapping, UsbAdaptersFirstThenBuiltInPortsInNaturalOrder) {
    auto map = assign_com_ports(
        env_of({}), {"/dev/ttyS1", "/dev/ttyUSB10", "/dev/ttyS0", "/dev/ttyUSB2", "/dev/ttyACM0"});
    EXPECT_EQ(map[1], "/dev/ttyACM0");
    EXPECT_EQ(map[2], "/dev/ttyUSB2");
    EXPECT_EQ(map[3], "/dev/ttyUSB10");
    EXPECT_EQ(map[4], "/dev/ttyS0");
    EXPECT_EQ(map[5], "/dev/ttyS1");
    EXPECT_EQ(map[6], "");
}

TEST(ComMapping, PortsBeyondTheEighthGoOnFromComNineInTheSameOrder) {
    auto map = assign_com_ports(
        env_of({{2, "/tmp/pty-b"}}),
        {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB3",
         "/dev/ttyUSB4", "/dev/ttyUSB5", "/dev/ttyUSB6", "/dev/ttyUSB7"});
    // Ten files around the override on COM 2: USB0 takes 1, USB1 to USB7 take 3 to 9, ttyS0 and
    // ttyS1 take 10 and 11; the size is one more than the highest number, so 12 here and 9 for the
    // eight numbers always present.
    ASSERT_EQ(map.size(), 12u);
    EXPECT_EQ(map[1], "/dev/ttyUSB0");
    EXPECT_EQ(map[2], "/tmp/pty-b");
    EXPECT_EQ(map[8], "/dev/ttyUSB6");
    EXPECT_EQ(map[9], "/dev/ttyUSB7");
    EXPECT_EQ(map[10], "/dev/ttyS0");
    EXPECT_EQ(map[11], "/dev/ttyS1");
    // Eight numbers are always there, also without any port.
    EXPECT_EQ(assign_com_ports(env_of({}), {}).size(), 9u);
}

TEST(ComMapping, EnvironmentWinsAndAnEmptyValueMeansNoPort) {
    // An override keeps its file even when the scan also found it, so ttyUSB0 sits only at COM 4
    // while ttyUSB1 and ttyS0 fill 3 and 5; an empty override leaves COM 2 without a port.
    auto map = assign_com_ports(env_of({{1, "/tmp/pty-a"}, {2, ""}, {4, "/dev/ttyUSB0"}}),
                                {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0"});
    EXPECT_EQ(map[1], "/tmp/pty-a");
    EXPECT_EQ(map[2], "");
    EXPECT_EQ(map[3], "/dev/ttyUSB1");  // ttyUSB0 is COM 4 already
    EXPECT_EQ(map[4], "/dev/ttyUSB0");
    EXPECT_EQ(map[5], "/dev/ttyS0");
}

// A transport that only remembers what the component asked of it.
class RecordingPort : public SerialPort {
  public:
    // Refuses only /dev/busy, with in_use; any other file is recorded with its settings and marks
    // the port open.
    OpenResult open(const std::string& d, const LineSettings& s) override {
        if (d == "/dev/busy")
            return OpenResult::in_use;
        device = d;
        line = s;
        is_open_ = true;
        return OpenResult::ok;
    }
    void close() override { is_open_ = false; }
    bool is_open() const override { return is_open_; }
    bool apply(const LineSettings& s) override {
        line = s;
        return true;
    }
    void set_dtr(bool on) override { dtr = on; }
    void set_rts(bool on) override { rts = on; }
    bool dsr() const override { return false; }
    bool cd() const override { return false; }
    std::string read_all() override { return {}; }
    PortWrite write(std::string_view b) override {
        sent += b;
        return {b.size(), {}};
    }
    void set_on_readable(std::function<void()>) override {}
    std::string device, sent;
    LineSettings line;
    // rts starts true and dtr false, so the line-state test sees its values only if CommPort
    // passes them on open.
    bool is_open_ = false, dtr = false, rts = true;
};

class MapLocator : public PortLocator {
  public:
    std::string device_for(int n) override {
        // Only COM 1 and COM 2 have files; any other number yields an empty string, which CommPort
        // reports as not_found.
        return n == 1 ? "/dev/one" : n == 2 ? "/dev/busy" : "";
    }
};

TEST(CommPort, RefusedNumbersAndSettingsKeepThePreviousOnes) {
    RecordingPort t;
    MapLocator l;
    CommPort c(t, l);
    // Port numbers from 1 to 255 are accepted; a refused number or settings string leaves the
    // previous value in place.
    EXPECT_TRUE(c.set_port_number(1));
    EXPECT_FALSE(c.set_port_number(0));
    EXPECT_EQ(c.port_number(), 1);
    EXPECT_TRUE(c.set_port_number(255));
    EXPECT_FALSE(c.set_port_number(256));
    EXPECT_EQ(c.port_number(), 255);
    EXPECT_TRUE(c.set_settings("110,N,7,1"));
    EXPECT_FALSE(c.set_settings("96,N,8,1"));
    EXPECT_EQ(c.settings(), "110,N,7,1");
    EXPECT_EQ(c.line_settings().data_bits, 7);
}

TEST(CommPort, LineStatesSetBeforeOpeningApplyWhenItOpens) {
    RecordingPort t;
    MapLocator l;
    CommPort c(t, l);
    // These are given while the port is closed, so CommPort must hold them and apply them when
    // open succeeds.
    c.set_rts(false);
    c.set_dtr(true);
    c.set_settings("9600,N,8,1");
    EXPECT_EQ(c.open(), OpenResult::ok);
    EXPECT_EQ(t.device, "/dev/one");
    EXPECT_TRUE(t.dtr);
    EXPECT_FALSE(t.rts);
    EXPECT_EQ(t.line.baud, 9600);
}

TEST(CommPort, TellsAMissingPortFromABusyOneAndWritesNothingWhileClosed) {
    RecordingPort t;
    MapLocator l;
    CommPort c(t, l);
    c.set_port_number(3);
    EXPECT_EQ(c.open(), OpenResult::not_found);
    c.set_port_number(2);
    EXPECT_EQ(c.open(), OpenResult::in_use);
    // The port is not open after the in_use refusal, so write fails and nothing reaches the
    // transport.
    EXPECT_FALSE(c.write("x").ok());
    EXPECT_EQ(t.sent, "");
}

}  // namespace
}  // namespace velko
