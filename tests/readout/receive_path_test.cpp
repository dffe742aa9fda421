// The receive path on its own, in simulated time: what it writes back, when a
// transfer ends, and what it hands on.
#include "readout/engine_fixture.h"
#include "support/case_names.h"

namespace velko::test {
namespace {

using ReceivePathTest = Engine;

// Five 20-character bursts, 300 ms apart from 1000 ms on, end at 2200 ms. Each burst alone would
// be too short, yet together they form one 100-character printout. That printout must come more
// than 2000 and at most 2550 ms after the last burst.
TEST_F(ReceivePathTest, BurstsEndAsOnePrintoutTwoToTwoAndAHalfSecondsAfterTheLast) {
    const std::string text = text_of(100);
    for (int i = 0; i < 5; ++i) port.send_at(1000 + 300 * i, text.substr(20 * i, 20));
    clock.advance_by(10'000);
    ASSERT_EQ(printouts.size(), 1u);
    EXPECT_EQ(printouts[0].text, text);
    const std::int64_t last_burst = 1000 + 300 * 4;
    EXPECT_GT(printouts[0].at_ms - last_burst, 2000);
    EXPECT_LE(printouts[0].at_ms - last_burst, 2550);
    // The buffer is emptied once the printout is handed on.
    EXPECT_EQ(receive.received(), "");
    EXPECT_EQ(statuses.back(), " - Status: Warten ");
}

// How a transfer ends, by what arrived and the mode it arrived in.
struct TransferCase {
    // Names the case; CaseByWhat is passed as the name generator for the instantiation.
    const char* what;
    bool device_mode;
    // Set with receive.expect before any byte arrives.
    TransferCommand command;  // the pending device command
    std::string sent;
    std::vector<std::string> printouts;
    std::vector<std::string> device_transfers;
    std::vector<std::string> card_checks;
    // What received() must still hold once the silence has passed.
    std::string left_in_buffer;
};

// Each TransferCase gets a fresh Engine, so the settings and the pending command of one case do
// not leak into the next.
class TransferEnd : public Engine, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TransferEnd, IsHandedOnByModeAndCommand) {
    const TransferCase& c = GetParam();
    settings.tolvaris_modus = c.device_mode;
    receive.expect(c.command);
    port.send_at(100, c.sent);
    // 5000 ms covers the 2000–2550 ms of silence measured in the first test.
    clock.advance_by(5000);
    std::vector<std::string> texts;
    for (const auto& p : printouts) texts.push_back(p.text);
    EXPECT_EQ(texts, c.printouts);
    EXPECT_EQ(device_transfers, c.device_transfers);
    EXPECT_EQ(card_checks, c.card_checks);
    EXPECT_EQ(receive.received(), c.left_in_buffer);
    // Timer2 must be stopped after every ending, or an idle line would keep costing ticks.
    EXPECT_FALSE(receive.Timer2->is_active());
}

// 21 is one more than the 20 characters that are dropped, so k21 is the shortest text that is
// handed on.
const std::string k21 = text_of(21);

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferEnd,
    ::testing::Values(
        TransferCase{
            "21 characters are a printout", false, TransferCommand::none, k21, {k21}, {}, {}, ""},
        TransferCase{"20 are none", false, TransferCommand::none, text_of(20), {}, {}, {}, ""},
        TransferCase{"a NUL at the front drops the chunk",
                     false,
                     TransferCommand::none,
                     std::string(1, '\0') + k21,
                     {},
                     {},
                     {},
                     ""},
        TransferCase{"device mode, nothing pending: left for a command",
                     true,
                     TransferCommand::none,
                     k21,
                     {},
                     {},
                     {},
                     k21},
        TransferCase{"a download", true, TransferCommand::download, k21, {}, {"d:" + k21}, {}, ""},
        TransferCase{"a reconstruction",
                     true,
                     TransferCommand::reconstruction,
                     k21,
                     {},
                     {"s002:" + k21},
                     {},
                     ""},
        TransferCase{"a direct read-out, then the card check",
                     true,
                     TransferCommand::readout,
                     k21,
                     {},
                     {"a:" + k21},
                     {"a"},
                     ""},
        TransferCase{"too short for the device either",
                     true,
                     TransferCommand::download,
                     text_of(20),
                     {},
                     {},
                     {},
                     ""}),
    CaseByWhat{});

// SOH at 100 ms is answered at 150 ms with the 18-character reply built from schluesselcode and
// codebuchstaben. The chunk at 200 ms carries SYN, which is echoed. The chunk at 300 ms has no SYN
// and still gets one, so three writes in all.
TEST_F(ReceivePathTest, SohIsAnsweredWithTheCodeAndSynEchoedOnEveryLaterDataTick) {
    settings.schluesselcode = "13572468";
    settings.codebuchstaben = "lES     ";
    port.clear_log();
    port.send_at(100, "\x01");
    port.send_at(200, "x\x16");
    port.send_at(300, "more");
    clock.advance_by(400);
    ASSERT_EQ(port.writes().size(), 3u);
    const std::string reply = {' ', 'S', '1', '3', '5', '7', '2', '4', '6',
                               '8', 'l', 'E', 'S', ' ', ' ', ' ', ' ', ' '};
    EXPECT_EQ(port.writes()[0].bytes, reply);
    EXPECT_EQ(port.writes()[0].at_ms, 150);  // on the receive tick, 50 ms after the byte
    EXPECT_EQ(port.writes()[1].bytes, "\x16");
    EXPECT_EQ(port.writes()[2].bytes, "\x16");
    EXPECT_EQ(receive.antwort, reply);
}

// In device mode neither the SOH nor the SYN in the same chunk produces a write.
TEST_F(ReceivePathTest, InDeviceModeNothingIsAnswered) {
    settings.tolvaris_modus = true;
    port.clear_log();
    port.send_at(100, "\x01\x16");
    clock.advance_by(400);
    EXPECT_TRUE(port.writes().empty());
}

// After the dialog lines, each "@" makes the fake device send its next chunk 70 ms later. Three
// acks are expected: after the dialog, after a and after b. The dialog text is not part of the
// printout.
TEST_F(ReceivePathTest, At4800TheDialogIsDroppedAndEachChunkAcknowledgedAsItArrives) {
    set_speed("4800");
    port.clear_log();
    port.send_at(100, "OK\rOK\rEINSAT\r\x11");
    const std::string a = text_of(52), b = "Zweiter Teil des Ausdrucks";
    std::vector<std::int64_t> acks;
    port.on_write = [&](const std::string& bytes) {
        if (bytes != "@")
            return;
        acks.push_back(clock.now_ms());
        if (acks.size() == 1)
            port.send_at(clock.now_ms() + 70, a);
        if (acks.size() == 2)
            port.send_at(clock.now_ms() + 70, b);
    };
    clock.advance_by(10'000);
    ASSERT_EQ(printouts.size(), 1u);
    EXPECT_EQ(printouts[0].text, a + b);
    EXPECT_EQ(port.written(), "@@@");
    ASSERT_EQ(acks.size(), 3u);
    // No receive tick stands between a chunk and its "@".
    EXPECT_EQ(acks[1] - acks[0], 70);
    EXPECT_EQ(acks[2] - acks[1], 70);
    EXPECT_TRUE(receive.quittiert);
    EXPECT_FALSE(receive.acknowledging());
}

// The second "@" removes the device, so the port closes mid-transfer. What arrived is still handed
// on, and the reader's Timer1 stops.
TEST_F(ReceivePathTest, At4800AnUnplugEndsTheAcknowledgedTransferAndKeepsWhatArrived) {
    set_speed("4800");
    port.send_at(100, "EINSAT\r\x11");
    const std::string part = text_of(60);
    int acks = 0;
    port.on_write = [&](const std::string& bytes) {
        if (bytes != "@")
            return;
        if (++acks == 1)
            port.send_at(clock.now_ms() + 100, part);
        else
            port.remove_device("/dev/fake1");  // pulled mid-transfer
    };
    clock.advance_by(8000);
    ASSERT_EQ(printouts.size(), 1u);
    EXPECT_EQ(printouts[0].text, part);
    EXPECT_FALSE(receive.acknowledging());
    EXPECT_FALSE(reader.Timer1->is_active());
}

// At 110 the sequence sends nothing and sende_aktiv stays set. sequence_running therefore reports
// true, and the title keeps the count 30 instead of the waiting status of the first test.
TEST_F(ReceivePathTest, ATransferEndingWhileASequenceRunsKeepsTheCountInTheTitle) {
    set_speed("110");
    start.start(false);  // at 110 nothing is sent and sende_aktiv stays set
    port.send_now(text_of(30));
    clock.advance_by(5000);
    ASSERT_EQ(printouts.size(), 1u);
    EXPECT_EQ(statuses.back(), " - Status: EMPFANGE DATEN: 30");
}

// The 40 characters kept in device mode are dropped by clear_leftovers, so the 21 that follow form
// a printout alone.
TEST_F(ReceivePathTest, LeavingDeviceModeDropsWhatNoCommandWillTake) {
    settings.tolvaris_modus = true;
    port.send_now(text_of(40));
    clock.advance_by(5000);
    ASSERT_EQ(receive.received(), text_of(40));
    settings.tolvaris_modus = false;
    receive.clear_leftovers();
    port.send_now(k21);
    clock.advance_by(5000);
    ASSERT_EQ(printouts.size(), 1u);
    EXPECT_EQ(printouts[0].text, k21);
}

// An hour without bytes raises no tick, so the timers start only when bytes arrive. With 50 ms
// ticks, 2000 to 2550 ms of silence are 40 to 51 ticks, plus one to read, giving the bounds 40 and
// 52.
TEST_F(ReceivePathTest, AnIdleLineCostsNoTicks) {
    int ticks = 0;
    receive.events.after_tick = [&] { ++ticks; };
    clock.advance_by(3'600'000);
    EXPECT_EQ(ticks, 0);
    port.send_now(k21);
    clock.advance_by(3000);
    EXPECT_EQ(printouts.size(), 1u);
    // A tick to read, then ticks until the silence ended the transfer.
    EXPECT_GE(ticks, 40);
    EXPECT_LE(ticks, 52);
    EXPECT_FALSE(reader.Timer1->is_active());
    EXPECT_FALSE(receive.Timer2->is_active());
    const int after_transfer = ticks;
    clock.advance_by(3'600'000);
    EXPECT_EQ(ticks, after_transfer);
}

// Another consumer (a device command) takes the line in the middle of a
// transfer and gives it back: the silence is still counted to its end.
TEST_F(ReceivePathTest, ATransferGivenBackByAnotherConsumerStillEnds) {
    // Wants each chunk but no ticks, so the reader hands it "fuer den anderen" directly while the
    // receive path waits.
    struct Taker : ReceivedBytes {
        void on_receive_tick(std::string chunk) override { got += chunk; }
        bool wants_ticks() const override { return false; }
        bool wants_each_chunk() const override { return true; }
        std::string got;
    } taker;
    port.send_now(k21);
    clock.advance_by(100);
    reader.set_consumer(&taker);
    port.send_now("fuer den anderen");
    clock.advance_by(300);
    EXPECT_EQ(taker.got, "fuer den anderen");
    // Once the line is given back, Timer2 must still end the transfer with only the 21 characters
    // that came before.
    reader.set_consumer(&receive);
    clock.advance_by(5000);
    ASSERT_EQ(printouts.size(), 1u);
    EXPECT_EQ(printouts[0].text, k21);
    EXPECT_FALSE(receive.Timer2->is_active());
}

}  // namespace
}  // namespace velko::test
