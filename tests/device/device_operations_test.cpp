// The status query, the card check and the settings writes, against a
// scripted device in simulated time.
#include "device/device_fixture.h"

namespace velko::test {
namespace {

// Builds the "x" answer from the two-digit codes 00 to 59 written back to back, 120 characters in
// all. The full-status test expects them logged as six lines of ten codes each, so every code's
// place in the answer shows up in the log.
std::string error_fields() {
    std::string x;
    for (int code = 0; code < 60; ++code) {
        char field[12];
        // "%02d" pads single digits, so every code takes exactly two characters: 5 becomes "05".
        std::snprintf(field, sizeof field, "%02d", code);
        x += field;
    }
    return x;
}

// Fixture whose scripted device answers each status command with a fixed string. Single tests
// overwrite one entry of device.answers, such as a short "e" or a different "r", before they run.
class Operations : public DeviceTest {
  protected:
    Operations() {
        // The expected log reads fields of "r" at fixed offsets. "00" leads as the card status,
        // "0012" is the readout count of the current file, "80" at offset 8 is the free share,
        // "001234" at offset 10 is the total count, and "15" follows as the checksum. In "m",
        // "00001F40" is read as hex: 0x1F40 = 8000, the expected file size.
        device.answers = {
            {"i", "TOLVARIS V2.1*"},
            {"e", "7E3090AB"},
            {"x", error_fields()},
            {"c", "13572468lES     00"},
            {"r",
             "0000001280001234000000"
             "15"},
            {"m", std::string("000003SD128 --1234567857") + "02" + std::string(34, '0') +
                      "00001F40" + "F400" + "29"},
        };
    }
};

// The card status "r" is asked twice, once before "m" and once after it, so seven commands go out.
TEST_F(Operations, AFullStatusQueryLogsEveryAnswer) {
    ASSERT_TRUE(run_operation([&](Finished done) { status.status_abfragen(done); }));
    EXPECT_EQ(device.commands, (std::vector<std::string>{"i", "e", "x", "c", "r", "m", "r"}));
    EXPECT_FALSE(result.failed);
    // Blank lines separate the blocks. Of the "e" answer "7E3090AB" only the first three pairs are
    // logged. The key code is the first eight characters of the "c" answer.
    const std::vector<std::string> expected = {
        " ",
        "Version: TOLVARIS V2.1",
        " ",
        "Einstellungen: 7E,30,90",
        " ",
        "Fehlercode  00.. 09 = 00,01,02,03,04,05,06,07,08,09",
        "Fehlercode  10.. 19 = 10,11,12,13,14,15,16,17,18,19",
        "Fehlercode  20.. 29 = 20,21,22,23,24,25,26,27,28,29",
        "Fehlercode  30.. 39 = 30,31,32,33,34,35,36,37,38,39",
        "Fehlercode  40.. 49 = 40,41,42,43,44,45,46,47,48,49",
        "Fehlercode  50.. 59 = 50,51,52,53,54,55,56,57,58,59",
        " ",
        "Schl\xFCsselcode im Tolvaris: 13572468 (wird nicht im Tolvaris gespeichert)",
        " ",
        "MMC Fehler: 00",
        "MMC Ausleseanzahl der akt. Datei: 0012",
        "MMC Freier Speicher: 80%",
        "MMC Gesamt Ausleseanzahl: 001234",
        "MMC aktuelle Dateigr\xF6\xDF"
        "e:  8000 Byte",
        "MMC Speicherplatz:  31981568 Byte",
        "MMC Hersteller-Nr: 000003",
        "MMC Produktname: SD128 ",
        "MMC Produkt-Serien-Nr: 12345678",
        "MMC Produkt-Herstellungsdatum:  5. 2004",
    };
    EXPECT_EQ(view.log, expected);
    EXPECT_EQ(state.ausdruckanzahl, 12);
    EXPECT_EQ(state.dateigroesse, 8000);
    EXPECT_EQ(state.speicherplatz, 31981568);
    EXPECT_EQ(view.printouts_label, "Ausdrucke:  12");
    EXPECT_EQ(view.memory_label, "Speicher: 80% frei");
    // The option letters are characters 8 to 15 of the "c" answer "13572468lES     00", trailing
    // spaces included.
    EXPECT_EQ(view.option_letters, "lES     ");
    // 0x90 is the third pair of the "e" answer, the same "90" as in the logged settings line.
    EXPECT_EQ(view.marquee, 0x90);
    EXPECT_TRUE(state.lauftext_bereit);
    EXPECT_EQ(view.label, "betriebsbereit (00)");
    EXPECT_EQ(view.label_colour, kGreen);
    // The tabs are disabled once while the query runs and enabled once at its end.
    EXPECT_EQ(view.tab_states, (std::vector<bool>{false, true}));
    EXPECT_FALSE(view.bar_shown);
    EXPECT_EQ(view.widths, (std::vector<int>{0, 1035, 2070, 3105, 4140, 5175, 5175}));
}

// With echoes off, each of the seven commands (i, e, x, c, r, m, r) logs the no-connection line.
// The "e" step adds its own read error besides.
TEST_F(Operations, ASilentDeviceGivesSevenNoConnectionLinesAndAUsableTabControl) {
    device.echoes = false;
    ASSERT_TRUE(run_operation([&](Finished done) { status.status_abfragen(done); }));
    const std::string none = "F E H L E R : Keine Verbindung zum Tolvaris m\xF6glich";
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), none), 7);
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(),
                         "F E H L E R  beim Einlesen der Einstellungen (e)"),
              1);
    // The scripted device records none of the seven attempted commands.
    EXPECT_TRUE(device.commands.empty());
    EXPECT_EQ(view.label, "Tolvaris nicht gefunden");
    EXPECT_EQ(view.label_colour, kRed);
    // The tabs come back usable even though every step failed.
    EXPECT_EQ(view.tab_states, (std::vector<bool>{false, true}));
    EXPECT_FALSE(state.lauftext_bereit);
}

// "7E3090A" has seven characters, one short of the fixture's eight. It is rejected as a whole, so
// no "Einstellungen" line is logged.
TEST_F(Operations, AWrongLengthOfTheSettingsIsLoggedAndTheRestGoesOn) {
    device.answers["e"] = "7E3090A";
    ASSERT_TRUE(run_operation([&](Finished done) { status.status_abfragen(done); }));
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(),
                         "F E H L E R  beim Einlesen der Einstellungen (e)"),
              1);
    EXPECT_EQ(std::count_if(view.log.begin(), view.log.end(),
                            [](const std::string& l) { return l.starts_with("Einstellungen"); }),
              0);
    EXPECT_EQ(state.ausdruckanzahl, 12);  // the later commands are read as usual
    // Without an accepted settings answer, the marquee speed is never reported, so it stays not
    // ready.
    EXPECT_FALSE(state.lauftext_bereit);
}

// One row of the card-check table: the status code sent in "r", the expected label and colour, the
// expected device_tab_shown value, and whether one command follows "r".
struct CardCase {
    const char* code;
    std::string label;
    Rgb colour;
    int device_tab;
    bool w001;
};

TEST_F(Operations, TheCardCheckShowsTheClassOfTheCode) {
    // Only this text is set. Among the cases, only code "35" shows it. The other error codes end
    // with an empty text after the colon.
    fehlertexte[54] = "Karte defekt";
    // 00, FF and 5A count as ready in green. 34 is an M1 error in red. 35 and 59 are M2 errors in
    // magenta, which also raise the device tab and send a second command.
    const CardCase cases[] = {
        {"00", "betriebsbereit (00)", kGreen, 0, false},
        {"FF", "betriebsbereit (FF)", kGreen, 0, false},
        {"34", "Fehler: 34 (M1):  ", kRed, 1, false},
        {"35", "Fehler: 35 (M2): Karte defekt", kMagenta, 1, true},
        {"59", "Fehler: 59 (M2):  ", kMagenta, 1, true},
        {"5A", "betriebsbereit (5A)", kGreen, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The checksum covers the status code too.
        const std::string r = std::string(c.code) + "00001280001234000000";
        char cs[12];
        // The checksum changes with each status code, so it is computed again per case and
        // appended as two upper-case hex digits.
        std::snprintf(cs, sizeof cs, "%02X", answer_checksum(r, 23, {}, {}));
        device.answers["r"] = r + cs;
        // Both are reset, so each case counts only the commands and tab changes of its own run.
        device.commands.clear();
        view.device_tab_shown = 0;
        ASSERT_TRUE(run_operation(
            [&](Finished done) { status.mmc_status_pruefen(TransferCommand::download, done); }));
        EXPECT_EQ(view.label, c.label);
        EXPECT_EQ(view.label_colour, c.colour);
        EXPECT_EQ(view.device_tab_shown, c.device_tab);
        EXPECT_EQ(device.commands.size(), c.w001 ? 2u : 1u);
    }
    // Each of the two M2 cases, run with a download, raises one message.
    EXPECT_EQ(view.m2_messages, 2);
}

// "kaputt" cannot be read as a status answer. The label must not fall back to "betriebsbereit",
// and the result carries the "r" read error.
TEST_F(Operations, AnUnreadableCardStatusIsNotCalledReady) {
    device.answers["r"] = "kaputt";
    link.verbunden = true;
    ASSERT_TRUE(run_operation(
        [&](Finished done) { status.mmc_status_pruefen(TransferCommand::none, done); }));
    EXPECT_EQ(view.label, "Kartenstatus nicht lesbar");
    EXPECT_EQ(view.label_colour, kRed);
    EXPECT_EQ(result.error, "F E H L E R  beim Einlesen des MMC-Status (r)");
}

TEST_F(Operations, TheMessageForM2ComesOnlyAfterATransfer) {
    // Code 35 is an M2 error, so the only difference between the two runs is the transfer command
    // passed in.
    device.answers["r"] =
        "3500001280001234000000"
        "1D";
    ASSERT_TRUE(run_operation(
        [&](Finished done) { status.mmc_status_pruefen(TransferCommand::none, done); }));
    EXPECT_EQ(view.m2_messages, 0);
    ASSERT_TRUE(run_operation(
        [&](Finished done) { status.mmc_status_pruefen(TransferCommand::readout, done); }));
    EXPECT_EQ(view.m2_messages, 1);
}

TEST_F(Operations, TheKeyCodeAndOptionLettersGoInSixFramesAndAreReadBack) {
    ASSERT_TRUE(run_operation(
        [&](Finished done) { device_settings.write_codes("13572468", "lES     ", done); }));
    EXPECT_EQ(device.commands,
              (std::vector<std::string>{"I135", "J724", "K068", "LlES", "M   ", "N0  ", "c", "r"}));
    // The bytes written begin with "\xE4" directly before the first frame.
    EXPECT_EQ(port.written().substr(0, 5), "\xE4I135");
    EXPECT_TRUE(view.log.empty());
    EXPECT_FALSE(result.failed);
}

// Seventeen characters are one short of the fixture's eighteen-character "c" answer. This counts
// as a failed write, with the same text in the log and in the result.
TEST_F(Operations, AReadBackOfSeventeenCharactersIsAWriteError) {
    device.answers["c"] = "13572468lES     0";
    ASSERT_TRUE(run_operation(
        [&](Finished done) { device_settings.write_codes("13572468", "lES     ", done); }));
    EXPECT_EQ(view.log,
              std::vector<std::string>{"F E H L E R  beim Schreiben der VDAI-Codes (IJKLMN)"});
    EXPECT_EQ(result.error, "F E H L E R  beim Schreiben der VDAI-Codes (IJKLMN)");
}

// Here the length is right but the key code differs from the one written, which gives the same
// error.
TEST_F(Operations, AReadBackThatDiffersIsAWriteError) {
    device.answers["c"] = "11111111lES     00";
    ASSERT_TRUE(run_operation(
        [&](Finished done) { device_settings.write_codes("13572468", "lES     ", done); }));
    EXPECT_EQ(view.log,
              std::vector<std::string>{"F E H L E R  beim Schreiben der VDAI-Codes (IJKLMN)"});
    EXPECT_EQ(result.error, "F E H L E R  beim Schreiben der VDAI-Codes (IJKLMN)");
}

// A, B and C are written with 7E, 30 and 90, the same pairs the fixture's "e" answer reports. "r"
// follows. 144 is 0x90, so the marquee is ready again.
TEST_F(Operations, ResettingTheBaseSettingsPutsTheMarqueeBackTo144) {
    ASSERT_TRUE(run_operation([&](Finished done) { device_settings.reset_base_settings(done); }));
    EXPECT_EQ(device.commands, (std::vector<std::string>{"A07E", "B030", "C090", "r"}));
    EXPECT_EQ(view.marquee, 144);
    EXPECT_TRUE(state.lauftext_bereit);
}

// Before lauftext_bereit, marquee(200) sends nothing at all. Afterwards each value goes out as
// "C0" plus two upper-case hex digits: 5 gives "C005", 144 gives "C090" and 255 gives "C0FF".
TEST_F(Operations, TheMarqueeSpeedGoesAsTwoUpperCaseHexDigitsOnlyOnceTheDeviceToldItsOwn) {
    ASSERT_TRUE(run([&](auto done) { device_settings.marquee(200, done); }));
    EXPECT_TRUE(device.commands.empty());
    EXPECT_TRUE(port.writes().empty());
    state.lauftext_bereit = true;
    for (int v : {0, 5, 144, 255})
        ASSERT_TRUE(run([&](auto done) { device_settings.marquee(v, done); }));
    EXPECT_EQ(device.commands, (std::vector<std::string>{"C000", "C005", "C090", "C0FF"}));
}

TEST_F(Operations, ATestCommandShowsTheAnswerAsItStands) {
    device.answers["v1"] = "irgendwas";
    std::string shown;
    ASSERT_TRUE(run([&](auto done) {
        device_settings.test_command(
            "v1", [&](const std::string& a) { shown = a; }, done);
    }));
    EXPECT_EQ(shown, "irgendwas");
}

// The second job is enqueued 300 ms into the first one's query. It runs only after the first calls
// done, so the commands do not interleave. The queue reports busy once at the start and idle once
// at the end, with no idle gap between the jobs.
TEST_F(Operations, ASecondOperationWaitsItsTurn) {
    bool first_done = false, second_done = false;
    std::vector<bool> busy;
    jobs.busy_changed = [&](bool b) { busy.push_back(b); };
    jobs.enqueue([&](auto done) {
        status.status_abfragen([&, done](const OperationResult&) {
            first_done = true;
            done();
        });
    });
    clock.advance_by(300);  // the query is under way
    jobs.enqueue([&](auto done) {
        device_settings.reset_base_settings([&, done](const OperationResult&) {
            second_done = true;
            done();
        });
    });
    ASSERT_TRUE(clock.run_until([&] { return second_done; }, 60'000));
    EXPECT_TRUE(first_done);
    const std::vector<std::string> order(device.commands.begin(), device.commands.end());
    EXPECT_EQ(order, (std::vector<std::string>{"i", "e", "x", "c", "r", "m", "r", "A07E", "B030",
                                               "C090", "r"}));
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace velko::test
