// The start sequence on its own, in simulated time: what reaches the port and
// when, step by step from the clock's ticks.
#include "readout/engine_fixture.h"

namespace velko::test {
namespace {

using StartSequenceTest = Engine;

// Expected command frame for the fixture's key code. The eight digits after S and the five blanks
// after lES together take 13 bytes. AShortKeyCodeGetsBlanksBeforeTheLineFeed fills the same width
// with six digits and seven blanks.
const std::string kFrame = {0x1B, 'S', '1', '3', '5', '7', '2', '4', '6', '8',
                            'l',  'E', 'S', ' ', ' ', ' ', ' ', ' ', 0x0A};

TEST_F(StartSequenceTest, At9600WithoutLineSignalsTheAdapterIsResetThenEnqAndFrame) {
    // Clearing the log before starting makes index 0 of writes() the sequence's first write.
    port.clear_log();
    ASSERT_TRUE(run_start());
    ASSERT_EQ(port.writes().size(), 2u);
    EXPECT_EQ(port.writes()[0].bytes, "\x05");
    EXPECT_EQ(port.writes()[1].bytes, kFrame);
    // Timeline with neither DSR nor CD: DTR drops at 0 and comes back at 4500 ms. ENQ follows 1500
    // ms later at 6000, and the frame goes out 1000 ms after ENQ, at 7000.
    EXPECT_EQ(line_event_at("dtr off"), 0);
    EXPECT_EQ(line_event_at("dtr on"), 4500);
    EXPECT_EQ(port.writes()[0].at_ms, 6000);
    EXPECT_EQ(port.writes()[1].at_ms, 7000);  // no answer: the full second
    // Once the frame is out, sende_aktiv is cleared and the finish callback has run exactly once.
    EXPECT_FALSE(start.sende_aktiv);
    EXPECT_EQ(finished, 1);
    // The title goes through three states in order: first send, send, then waiting. The waiting
    // words are "Warten" without the trailing blank that marks idle.
    EXPECT_EQ(statuses, (std::vector<std::string>{" - Status: SENDE Codes (-)",
                                                  " - Status: SENDE Codes", " - Status: Warten"}));
    // The wait counter is stopped once the sequence has finished.
    EXPECT_FALSE(start.Timer4->is_active());
}

TEST_F(StartSequenceTest, WithALineSignalOnItOnlyWakesTheAdapter) {
    // DSR alone counts as a line signal, so DTR is not dropped and ENQ goes out after only 2000
    // ms.
    port.set_dsr(true);
    port.clear_log();
    ASSERT_TRUE(run_start());
    EXPECT_EQ(line_event_at("dtr off"), -1);
    EXPECT_EQ(port.writes()[0].at_ms, 2000);
}

TEST_F(StartSequenceTest, AfterAPlugInStartTheAdapterIsResetAnyway) {
    port.set_cd(true);
    port.clear_log();
    // With plug_in_started true, DTR is dropped at 0 even though CD is on.
    ASSERT_TRUE(run_start(/*plug_in_started=*/true));
    EXPECT_EQ(line_event_at("dtr off"), 0);
}

TEST_F(StartSequenceTest, AnAnswerToEnqEndsTheWaitAtTheNextReceiveTick) {
    port.set_cd(true);
    // With CD on, ENQ goes out at 2000, so the answer arrives 200 ms after it. The frame must then
    // follow within one more receive tick, by 2300, instead of after the full second at 3000.
    port.send_at(2000 + 200, "\x16");
    ASSERT_TRUE(run_start());
    const auto frame_at = port.writes().back().at_ms;
    EXPECT_GE(frame_at, 2200);
    EXPECT_LE(frame_at, 2300);
}

TEST_F(StartSequenceTest, AShortKeyCodeGetsBlanksBeforeTheLineFeed) {
    settings.schluesselcode = "135724";
    ASSERT_TRUE(run_start());
    EXPECT_EQ(port.writes().back().bytes, "\x1BS135724lES       \n");
}

// No echo means 1500 ms per character, and each character gets its own write. 38 characters × 1500
// ms = 57000 ms, which is the clock value checked below.
TEST_F(StartSequenceTest, At4800WithoutEchoEachCharacterTakesOneAndAHalfSeconds) {
    set_speed("4800");
    port.clear_log();
    ASSERT_TRUE(run_start());
    ASSERT_EQ(port.writes().size(), 38u);
    std::string sent;
    for (const auto& w : port.writes()) {
        EXPECT_EQ(w.bytes.size(), 1u);
        sent += w.bytes;
    }
    EXPECT_EQ(sent, "OK\rOK\r*ZEIT*:19720514081530\rOK\rEINSAT\r");
    EXPECT_EQ(clock.now_ms(), 57'000);
    EXPECT_FALSE(receive.quittiert);
}

TEST_F(StartSequenceTest, At4800TheEchoPacesTheDialog) {
    set_speed("4800");
    // Each write is sent back to the port 100 ms after it was made.
    port.on_write = [this](const std::string& b) { port.send_at(clock.now_ms() + 100, b); };
    port.clear_log();
    ASSERT_TRUE(run_start());
    ASSERT_EQ(port.writes().size(), 38u);
    // Echo after 100 ms, read at the next tick, over at the tick after.
    for (std::size_t i = 1; i < port.writes().size(); ++i)
        EXPECT_LE(port.writes()[i].at_ms - port.writes()[i - 1].at_ms, 200) << i;
}

TEST_F(StartSequenceTest, At4800TheDialogClearsAnEarlierAcknowledgement) {
    set_speed("4800");
    receive.quittiert = true;
    ASSERT_TRUE(run_start());
    EXPECT_FALSE(receive.quittiert);
}

// At 110 no byte is written and the title stays at the first-send words. sende_aktiv stays true,
// yet the finish callback still counts one end.
TEST_F(StartSequenceTest, At110NothingIsSentAndTheTitleKeepsSaying) {
    set_speed("110");
    port.clear_log();
    ASSERT_TRUE(run_start());
    EXPECT_TRUE(port.writes().empty());
    EXPECT_EQ(statuses.back(), " - Status: SENDE Codes (-)");
    EXPECT_TRUE(start.sende_aktiv);
    EXPECT_EQ(finished, 1);
}

TEST_F(StartSequenceTest, AClosedPortSendsNothingAndTakesNoTime) {
    port.remove_device("/dev/fake1");
    port.clear_log();
    // With the device gone, start returns at once: finished is already 1, no status was set and
    // the simulated clock has not moved from 0.
    start.start(false);
    EXPECT_FALSE(start.running());
    EXPECT_TRUE(port.writes().empty());
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(clock.now_ms(), 0);
}

TEST_F(StartSequenceTest, InDeviceModeTheDeviceReadsTheMachine) {
    settings.tolvaris_modus = true;
    set_speed("115200");
    int readouts = 0;
    // The handler has to call direct_readout_done itself; only then does the sequence end, with
    // nothing written to the port and sende_aktiv cleared.
    start.events.direct_readout = [&] {
        ++readouts;
        EXPECT_TRUE(start.sende_aktiv);
        start.direct_readout_done();
    };
    port.clear_log();
    ASSERT_TRUE(run_start());
    EXPECT_EQ(readouts, 1);
    EXPECT_TRUE(port.writes().empty());
    EXPECT_FALSE(start.sende_aktiv);
    EXPECT_EQ(finished, 1);
}

TEST_F(StartSequenceTest, ASecondStartWhileOneRunsIsIgnored) {
    start.start(false);
    clock.advance_by(1000);
    // This second start, made 1000 ms into the first, is dropped: still only ENQ and frame are
    // written, and finished is called once.
    start.start(false);
    clock.run_until([&] { return !start.running(); }, 20'000);
    EXPECT_EQ(port.writes().size(), 2u);
    EXPECT_EQ(finished, 1);
}

// Timer4 is off before start, on as soon as start is called, and off again when the sequence ends.
TEST_F(StartSequenceTest, TheWaitCounterRunsOnlyDuringAWait) {
    EXPECT_FALSE(start.Timer4->is_active());
    start.start(false);
    EXPECT_TRUE(start.Timer4->is_active());
    clock.run_until([&] { return !start.running(); }, 20'000);
    EXPECT_FALSE(start.Timer4->is_active());
}

}  // namespace
}  // namespace velko::test
