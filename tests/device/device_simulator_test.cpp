// The device operations against the simulated Tolvaris, in simulated time and
// without a window: what the technician sees in the log, and what the device
// holds afterwards.
#include "device/device_fixture.h"
#include "e2e/device_peer_bridge.h"
#include "sim/device_answers.h"

namespace velko::test {
namespace {

class AgainstTheSimulator : public DeviceEngine {
  protected:
    void with(sim::DeviceConfig config) {
        // The bridge is built on the machine, so it is dropped before that machine is replaced.
        bridge_.reset();
        machine = std::make_unique<sim::DeviceMachine>(std::move(config));
        bridge_ = std::make_unique<DevicePeerBridge>(clock, port, *machine);
    }
    // Gives what the simulator answers to a status command for its current status. Tests use it
    // for fields they cannot fix in advance.
    std::string answer(const char* command) const {
        return sim::status_answer(command, machine->status());
    }
    std::unique_ptr<sim::DeviceMachine> machine;

  private:
    std::unique_ptr<DevicePeerBridge> bridge_;
};

// A default configuration. The free share and the total count are cut from the simulator's own "r"
// answer at offsets 8 and 10, and the file size comes from its status.
TEST_F(AgainstTheSimulator, AStatusQueryLogsWhatTheDeviceHolds) {
    with({});
    ASSERT_TRUE(run_operation([&](Finished done) { status.status_abfragen(done); }));
    const std::string r = answer("r");
    const sim::DeviceStatus s = machine->status();
    std::vector<std::string> expected = {" ", "Version: TOLVARIS V2.14", " ",
                                         "Einstellungen: 7E,30,90,01", " "};
    // Each group makes one line. " 0" gives "Fehlercode  00.. 09", in the same format as in the
    // scripted test.
    for (const char* group : {" 0", " 1", " 2", " 3", " 4", " 5"})
        expected.push_back(std::string("Fehlercode ") + group + "0.." + group +
                           "9 = 00,00,00,00,00,00,00,00,00,00");
    const std::vector<std::string> rest = {
        " ",
        "Schl\xFCsselcode im Tolvaris: 13572468 (wird nicht im Tolvaris gespeichert)",
        " ",
        "MMC Fehler: 00",
        "MMC Ausleseanzahl der akt. Datei: 0003",
        "MMC Freier Speicher: " + r.substr(8, 2) + "%",
        "MMC Gesamt Ausleseanzahl: " + r.substr(10, 6),
        "MMC aktuelle Dateigr\xF6\xDF"
        "e:  " +
            std::to_string(s.file_size) + " Byte",
        "MMC Speicherplatz:  131072 Byte",
        "MMC Hersteller-Nr: 000002",
        "MMC Produktname: TLVSIM",
        "MMC Produkt-Serien-Nr: 1A2B3C4D",
        "MMC Produkt-Herstellungsdatum:  5. 2004",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(view.log, expected);
    EXPECT_EQ(state.ausdruckanzahl, 3);
    EXPECT_EQ(state.dateigroesse, static_cast<double>(s.file_size));
    EXPECT_EQ(state.speicherplatz, 131072);
    EXPECT_EQ(view.label, "betriebsbereit (00)");
    EXPECT_EQ(view.marquee, 0x90);
    EXPECT_TRUE(link.verbunden);
}

// A wrong checksum on "c" is asked for again with "w001". After three of these, one error is
// logged, the option letters stay empty, and the query goes on with "r".
TEST_F(AgainstTheSimulator, WrongChecksumsAreTriedThreeTimesThenLogged) {
    sim::DeviceConfig c;
    c.faults.answers.push_back({'c', sim::AnswerFault::wrong_checksum});
    with(c);
    ASSERT_TRUE(run_operation([&](Finished done) { status.status_abfragen(done); }));
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(),
                         "F E H L E R  beim Einlesen SPG-Schl\xFCsselcodes/Steuerflags (c)"),
              1);
    EXPECT_EQ(std::count(machine->commands().begin(), machine->commands().end(), "w001"), 3);
    EXPECT_TRUE(view.option_letters.empty());
    EXPECT_EQ(state.ausdruckanzahl, 3);  // "r" after it is read as usual
}

TEST_F(AgainstTheSimulator, SettingsAnswersOfTheWrongLengthAreAnError) {
    // 7 is shorter and 11 is longer than the eight characters of a settings answer. Both must log
    // the read error once.
    for (std::size_t length : {7u, 11u}) {
        SCOPED_TRACE(length);
        sim::DeviceConfig c;
        c.faults.answers.push_back({'e', sim::AnswerFault::length, length});
        with(c);
        view.log.clear();
        ASSERT_TRUE(run_operation([&](Finished done) { status.status_abfragen(done); }));
        EXPECT_EQ(std::count(view.log.begin(), view.log.end(),
                             "F E H L E R  beim Einlesen der Einstellungen (e)"),
                  1);
    }
}

// The device stops answering 500 ms in. The limit is raised to 120'000 so that the timeouts of the
// remaining commands fit. The query must still end, with the tabs back and the queue idle.
TEST_F(AgainstTheSimulator, AVanishedDeviceEndsTheQueryWithItsErrorLines) {
    sim::DeviceConfig c;
    c.faults.vanish_after_ms = 500;  // gone after the first commands
    with(c);
    ASSERT_TRUE(run_operation([&](Finished done) { status.status_abfragen(done); }, 120'000));
    EXPECT_EQ(view.tab_states.back(), true);
    EXPECT_GE(std::count_if(view.log.begin(), view.log.end(),
                            [](const std::string& l) { return l.starts_with("F E H L E R"); }),
              1);
    EXPECT_FALSE(jobs.busy());
}

TEST_F(AgainstTheSimulator, WrittenCodesAreWhatTheDeviceHoldsAfterwards) {
    with({});
    ASSERT_TRUE(run_operation(
        [&](Finished done) { device_settings.write_codes("24681357", "LgSLKC  ", done); }));
    EXPECT_EQ(machine->key_code(), "24681357");
    EXPECT_EQ(machine->options(), "LgSLKC  ");
    EXPECT_TRUE(view.log.empty());
}

// The settings start at 1, 2 and 3, so the reset visibly changes each one. marquee(255) then works
// without another query, because the reset leaves the marquee ready.
TEST_F(AgainstTheSimulator, ResetAndMarqueeChangeTheBaseSettings) {
    sim::DeviceConfig c;
    c.setting_a = 1;
    c.setting_b = 2;
    c.setting_c = 3;
    with(c);
    ASSERT_TRUE(run_operation([&](Finished done) { device_settings.reset_base_settings(done); }));
    EXPECT_EQ(machine->setting('A'), 0x7E);
    EXPECT_EQ(machine->setting('B'), 0x30);
    EXPECT_EQ(machine->setting('C'), 0x90);
    ASSERT_TRUE(run([&](auto done) { device_settings.marquee(255, done); }));
    EXPECT_EQ(machine->setting('C'), 0xFF);
}

// One card status code of the simulator, with the label colour it must produce.
struct StatusClass {
    std::uint8_t code;
    Rgb colour;
};

TEST_F(AgainstTheSimulator, TheCardStatusOfTheDeviceIsShownInItsClass) {
    for (const StatusClass& k : {StatusClass{0x00, kGreen}, StatusClass{0x34, kRed},
                                 StatusClass{0x35, kMagenta}, StatusClass{0x5A, kGreen}}) {
        SCOPED_TRACE(static_cast<int>(k.code));
        sim::DeviceConfig c;
        c.card_status = k.code;
        with(c);
        // Each case starts unconnected on a fresh machine, so the whole query runs again for each
        // code.
        link.verbunden = false;
        ASSERT_TRUE(run_operation([&](Finished done) { status.status_abfragen(done); }));
        EXPECT_EQ(view.label_colour, k.colour);
    }
}

// A device that answers garbage, too little or nothing to one command: the
// query ends, says what failed, and the tabs come back.
TEST_F(AgainstTheSimulator, BadAnswersEndTheQueryWithTheirErrorLines) {
    const std::pair<char, const char*> verified[] = {
        {'c', "F E H L E R  beim Einlesen SPG-Schl\xFCsselcodes/Steuerflags (c)"},
        {'r', "F E H L E R  beim Einlesen des MMC-Status (r)"},
        {'m', "F E H L E R  beim Einlesen des MMC-/FAT16-Infos (m)"}};
    // Each fault is applied to each of the three commands, nine runs in all.
    for (const sim::AnswerFault fault :
         {sim::AnswerFault::garbage, sim::AnswerFault::silence, sim::AnswerFault::length}) {
        for (const auto& [command, error_line] : verified) {
            SCOPED_TRACE(std::string(1, command) + " fault " +
                         std::to_string(static_cast<int>(fault)));
            sim::DeviceConfig c;
            // 5 is the answer length used when the fault is a cut answer.
            c.faults.answers.push_back({command, fault, 5});
            with(c);
            view.log.clear();
            view.tab_states.clear();
            ASSERT_TRUE(run_operation([&](Finished done) { status.status_abfragen(done); }));
            // Whatever the fault, the tabs are disabled once and enabled once, and the progress
            // bar is hidden.
            EXPECT_EQ(view.tab_states, (std::vector<bool>{false, true}));
            EXPECT_FALSE(view.bar_shown);
            // Garbage may pass a checksum by chance; silence and a cut answer never do.
            if (fault != sim::AnswerFault::garbage) {
                EXPECT_GE(std::count(view.log.begin(), view.log.end(), error_line), 1);
            }
        }
    }
}

}  // namespace
}  // namespace velko::test
