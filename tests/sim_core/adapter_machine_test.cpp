/*
 * Checks the simulated card adapter and machine by driving AdapterMachine through a SimulatedLine.
 * pc() sends bytes from the PC side, run_for advances simulated time, and take() returns what the
 * machine sent since the last take. chunks records each piece that was sent with its time, and out
 * keeps everything sent. The tests cover the 9600 adapter with its ESC S frame, optional SOH/SYN
 * handshake and bursts, pacing at line rate, the 4800 machine with its echoed dialog and one block
 * per '@', plug-in behaviour, and printout numbering.
 */
#include "sim/adapter_machine.h"
#include "sim_core/simulated_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace velko::sim {
namespace {

// The recipe's own bytes, written out here rather than taken from the program.
const std::string kFrame = std::string("\x1BS13572468") + "lES     " + "\n";
// The reply expected after SOH: the frame with a blank for ESC and no line feed, 18 characters.
const std::string kSohReply = std::string(" S13572468") + "lES     ";
// The PC's 38-character dialog. The machine echoes it and then appends kDialogEnd.
const std::string kDialog = "OK\rOK\r*ZEIT*:19720514081530\rOK\rEINSAT\r";
const std::string kDialogEnd = "EINSAT\r\x11";

using Line = SimulatedLine<AdapterMachine>;

// With a 300-byte printout in 64-byte bursts, there are 4 × 64 + 44 = 300 bytes in five chunks.
// The first chunk comes no sooner than 300 ms after the frame, and each later one at least 150 ms
// after the one before.
AdapterConfig adapter_9600() {
    AdapterConfig c;
    c.plugged_in_at_start = true;
    c.printout.length = 300;
    c.burst_size = 64;
    c.burst_pause_ms = 150;
    c.response_delay_ms = 300;
    return c;
}

TEST(Adapter9600, TheRightKeyCodeGivesThePrintoutInBurstsWithPauses) {
    Line line(adapter_9600());
    line.pc("\x05");
    line.run_for(1000);
    EXPECT_EQ(line.take(), "") << "ENQ needs no answer";

    const std::int64_t sent_at = line.now;
    // The default key code matches the 13572468 in kFrame, since the printout starts without
    // key_code being set.
    line.pc(kFrame);
    line.run_for(5000);
    EXPECT_EQ(line.take(), line.m.last_printout().text);
    EXPECT_EQ(line.m.last_printout().text.size(), 300u);
    EXPECT_EQ(line.m.last_options(), "lES     ");
    EXPECT_EQ(line.m.printouts_finished(), 1);

    ASSERT_EQ(line.chunks.size(), 5u);
    EXPECT_GE(line.chunks[0].first - sent_at, 300);
    for (std::size_t i = 0; i < line.chunks.size(); ++i) {
        EXPECT_EQ(line.chunks[i].second.size(), i < 4 ? 64u : 44u);
        if (i > 0) {
            EXPECT_GE(line.chunks[i].first - line.chunks[i - 1].first, 150);
        }
    }
}

TEST(Adapter9600, AFrameThatIsNotTheRightCommandGetsOnlyAShortRefusal) {
    const std::vector<std::pair<std::string, std::string>> frames = {
        {"wrong key", "\x1BS12345678lES     \n"},
        {"key one digit short", "\x1BS1357246lES      \n"},
        {"longer key starting with ours", "\x1BS135724680lES     \n"},
        {"other command letter", "\x1BT13572468lES     \n"},
        {"option field cut short", "\x1BS13572468lE\n"},
        {"junk after the options", "\x1BS13572468lES     x\n"},
    };
    // Each frame gets a fresh line so the counters start at zero. Only an exact match of key,
    // command letter and option field starts a printout. Even a longer key that begins with the
    // right digits is refused.
    for (const auto& [what, frame] : frames) {
        Line line(adapter_9600());
        line.pc(frame);
        line.run_for(10'000);
        const std::string got = line.take();
        EXPECT_EQ(got, "\r\nCODE FALSCH\r\n") << what;
        // The refusal "\r\nCODE FALSCH\r\n" is 14 bytes, which keeps it within this bound.
        EXPECT_LE(got.size(), 20u) << what << ": the PC would keep it as a printout";
        EXPECT_EQ(line.m.printouts_started(), 0) << what;
        EXPECT_EQ(line.m.refusals(), 1) << what;
    }
}

TEST(Adapter9600, AShortKeyCodeIsFollowedByFillBlanks) {
    AdapterConfig c = adapter_9600();
    c.key_code = "135724";
    Line line(c);
    // Same shape as command_frame builds for a six-digit key: the filling blanks follow the
    // options.
    line.pc("\x1BS135724lES       \n");  // 6 digits, 8 options, 2 blanks
    line.run_for(5000);
    EXPECT_EQ(line.m.printouts_finished(), 1);
    EXPECT_EQ(line.take(), line.m.last_printout().text);
}

TEST(Adapter9600, AFrameInSeveralPiecesIsPutTogether) {
    // The pieces come 50 ms apart and are buffered until the line feed completes the frame.
    Line line(adapter_9600());
    line.pc("\x1BS1357");
    line.run_for(50);
    line.pc("2468lES  ");
    line.run_for(50);
    line.pc("   \n");
    line.run_for(5000);
    EXPECT_EQ(line.m.printouts_finished(), 1);
}

TEST(Adapter9600, EnqIsAnsweredWithSynWhenSoConfigured) {
    AdapterConfig c = adapter_9600();
    // With syn_on_enq the machine answers ENQ (0x05) with SYN (0x16); by default ENQ gets no
    // answer.
    c.syn_on_enq = true;
    Line line(c);
    line.pc("\x05");
    line.run_for(500);
    EXPECT_EQ(line.take(), "\x16");
}

// The order is: the frame, answered by SOH; the PC's reply, answered by SYN; the PC's echo of SYN,
// then the printout. sent() also records the two handshake bytes.
TEST(Adapter9600, TheSohHandshakeComesBeforeThePrintout) {
    AdapterConfig c = adapter_9600();
    c.soh_handshake = true;
    Line line(c);
    line.pc(kFrame);
    line.run_for(500);
    EXPECT_EQ(line.take(), "\x01");
    EXPECT_EQ(line.m.printouts_started(), 0);

    line.pc(kSohReply);
    line.run_for(200);
    EXPECT_EQ(line.take(), "\x16");
    EXPECT_EQ(line.m.printouts_started(), 0) << "waits for the echo of SYN";

    line.pc("\x16");
    line.run_for(5000);
    EXPECT_EQ(line.take(), line.m.last_printout().text);
    EXPECT_EQ(line.m.printouts_finished(), 1);
    EXPECT_EQ(line.m.sent(), "\x01\x16" + line.m.last_printout().text);
}

TEST(Adapter9600, AWrongOrMissingHandshakeAnswerGivesNoPrintout) {
    struct Case {
        std::string what;
        std::string reply;  // to SOH
        std::string echo;   // to SYN
    };
    // Every broken handshake ends idle with no printout within 10 s. A fresh frame afterwards gets
    // SOH again, which shows the machine accepts commands once more. A reply shaped like the
    // frame, with ESC and a line feed, counts as wrong.
    const std::vector<Case> cases = {
        {"no reply to SOH", "", ""},
        {"reply with another key", " S12345678lES     ", ""},
        {"reply with ESC and line end, like the frame", "\x1BS13572468lES     \n", ""},
        {"no echo of SYN", kSohReply, ""},
    };
    for (const Case& k : cases) {
        AdapterConfig c = adapter_9600();
        c.soh_handshake = true;
        Line line(c);
        line.pc(kFrame);
        line.run_for(500);
        line.pc(k.reply);
        line.run_for(500);
        line.pc(k.echo);
        line.run_for(10'000);
        EXPECT_EQ(line.m.printouts_started(), 0) << k.what;
        EXPECT_EQ(line.m.phase(), AdapterMachine::Phase::idle) << k.what << ": gave up";
        // It takes a new command after giving up.
        line.take();
        line.pc(kFrame);
        line.run_for(500);
        EXPECT_EQ(line.take(), "\x01") << k.what;
    }
}

TEST(Adapter9600, DtrOffResetsTheAdapterInTheMiddleOfAPrintout) {
    Line line(adapter_9600());
    line.pc(kFrame);
    // The first burst leaves at 300 ms, so by 400 ms exactly one burst of 64 bytes is out.
    line.run_for(400);  // the first burst is out
    const std::string before = line.take();
    ASSERT_EQ(before.size(), 64u);
    line.m.set_dtr(false, line.now);
    line.pc(kFrame);  // ignored while held in reset
    line.run_for(5000);
    EXPECT_EQ(line.take(), "");
    // Once DTR is back on, a new frame brings the whole 300-byte printout again.
    line.m.set_dtr(true, line.now);
    line.pc(kFrame);
    line.run_for(5000);
    EXPECT_EQ(line.take().size(), 300u);
}

TEST(AdapterPacing, BytesLeaveAtTheLineRateOfTenBitsPerCharacter) {
    struct Case {
        int speed;
        std::size_t bytes;  // one second's worth
    };
    // At ten bits per character, 9600 baud is 960 bytes per second. burst_size equals the
    // printout, so only pacing shapes the timing: half the bytes by 500 ms, within 2% plus one
    // byte, and the last chunk near 1000 ms.
    for (const Case& k : {Case{9600, 960}, Case{4800, 480}, Case{110, 11}}) {
        AdapterConfig c;
        c.plugged_in_at_start = true;
        c.speed = k.speed;
        c.paced = true;
        c.printout.length = k.bytes;
        c.burst_size = k.bytes;
        Line line(c);
        line.m.trigger_printout(0);
        line.run_for(500);
        const std::size_t half = line.out.size();
        const auto second = static_cast<double>(k.bytes);
        EXPECT_NEAR(static_cast<double>(half), second / 2, second * 0.02 + 1) << k.speed;
        line.run_for(2000);
        EXPECT_EQ(line.out.size(), k.bytes);
        EXPECT_NEAR(static_cast<double>(line.chunks.back().first), 1000, 2) << k.speed;
    }
}

// 200 bytes in 52-byte blocks is 3 × 52 + 44.
AdapterConfig machine_4800() {
    AdapterConfig c;
    c.plugged_in_at_start = true;
    c.speed = 4800;
    c.printout.length = 200;
    c.block_size = 52;
    return c;
}

// The PC's side of the dialog: one character, then wait for its echo.
void send_dialog(Line& line) {
    // With 30 ms per character, the 38 characters take 1140 ms.
    for (char ch : kDialog) {
        line.pc(std::string(1, ch));
        line.run_for(30);
    }
}

TEST(Adapter4800, EveryCharacterIsEchoed) {
    Line line(machine_4800());
    // Even a part of the dialog is echoed at once, within 10 ms.
    line.pc("OK\r*ZEIT*");
    line.run_for(10);
    EXPECT_EQ(line.take(), "OK\r*ZEIT*");
}

TEST(Adapter4800, TheWholeDialogBringsTheEndMarkerAndThenABlockPerAtSign) {
    Line line(machine_4800());
    send_dialog(line);
    line.run_for(1000);
    EXPECT_EQ(line.take(), kDialog + kDialogEnd);
    EXPECT_EQ(line.m.printouts_started(), 1);

    std::string printout;
    std::vector<std::size_t> block_sizes;
    // The loop sends at most ten '@' and stops once the machine leaves await_ack. The collected
    // blocks must add up to the whole printout.
    for (int i = 0; i < 10 && line.m.phase() == AdapterMachine::Phase::await_ack; ++i) {
        line.pc("@");
        line.run_for(100);
        std::string block = line.take();
        if (!block.empty())
            block_sizes.push_back(block.size());
        printout += block;
    }
    EXPECT_EQ(printout, line.m.last_printout().text);
    EXPECT_EQ(block_sizes, (std::vector<std::size_t>{52, 52, 52, 44}));
    EXPECT_EQ(line.m.printouts_finished(), 1);
    EXPECT_EQ(line.m.phase(), AdapterMachine::Phase::idle);
    // The PC may acknowledge the last block twice when it read it in two pieces.
    line.pc("@");
    line.run_for(100);
    EXPECT_EQ(line.take(), "");
}

TEST(Adapter4800, NoBlockComesBeforeTheFirstAtSign) {
    Line line(machine_4800());
    send_dialog(line);
    line.run_for(1000);
    EXPECT_EQ(line.take(), kDialog + kDialogEnd);
    line.run_for(2000);
    EXPECT_EQ(line.take(), "");
}

TEST(Adapter4800, AnAtSignForPartOfABlockStillOnItsWayIsIgnored) {
    AdapterConfig c = machine_4800();
    // At 4800 baud, 480 bytes per second, a block is still on its way 40 ms after the first '@'.
    // The second '@' arrives then and must not release another block.
    c.paced = true;  // 52 bytes take about 108 ms
    Line line(c);
    send_dialog(line);
    line.run_for(1000);
    line.take();
    line.pc("@");
    line.run_for(40);
    line.pc("@");  // the PC read half a block and acknowledged it
    line.run_for(500);
    EXPECT_EQ(line.take().size(), 52u) << "only the first block";
    line.pc("@");
    line.run_for(500);
    EXPECT_EQ(line.take().size(), 52u) << "the second block after the block was out";
}

TEST(Adapter4800, WithoutAtSignsTheTransferIsAbandoned) {
    Line line(machine_4800());
    send_dialog(line);
    line.run_for(500);
    // One '@' releases one block. With no further '@' for 10 s, the machine returns to idle and
    // the printout never counts as finished.
    line.pc("@");
    line.run_for(10'000);
    EXPECT_EQ(line.m.phase(), AdapterMachine::Phase::idle);
    EXPECT_EQ(line.m.printouts_finished(), 0);
}

TEST(Adapter4800, AnIncompleteDialogGetsOnlyTheEcho) {
    Line line(machine_4800());
    // The character at index 20 is left out. The rest is still echoed, but the dialog no longer
    // matches, so no end marker and no printout follow.
    line.pc(kDialog.substr(0, 20) + kDialog.substr(21));  // one character missing
    line.run_for(3000);
    EXPECT_EQ(line.m.printouts_started(), 0);
    EXPECT_EQ(line.take(), kDialog.substr(0, 20) + kDialog.substr(21));
}

TEST(AdapterPlugIn, AMachineAt110BaudPrintsOnPlugInAndDoesNotListen) {
    AdapterConfig c;
    c.speed = 110;
    c.plug_in_delay_ms = 800;
    // Until it is plugged in, the machine sends nothing, even in answer to a frame.
    Line line(c);
    EXPECT_FALSE(line.m.dsr());
    line.pc(kFrame);
    line.run_for(5000);
    EXPECT_EQ(line.take(), "") << "nothing while unplugged";

    // Plugging in raises DSR and CD. The printout waits for plug_in_delay_ms (800), so nothing is
    // there at 700 ms. At 110 baud, 11 bytes per second, the 60 s allows the whole printout.
    line.m.plug_in(line.now);
    EXPECT_TRUE(line.m.dsr());
    EXPECT_TRUE(line.m.cd());
    line.run_for(700);
    EXPECT_EQ(line.take(), "") << "a moment after plug-in";
    line.run_for(60'000);
    const std::string got = line.take();
    EXPECT_EQ(got, line.m.last_printout().text);
    EXPECT_EQ(got.find('\xFC'), std::string::npos) << "7-bit text at 110 baud";
    // This machine never listens, so a frame after its printout gets nothing.
    line.pc(kFrame);
    line.run_for(5000);
    EXPECT_EQ(line.take(), "");
}

TEST(AdapterPlugIn, AnAdapterThatReadsOnPlugInStopsWhenUnplugged) {
    AdapterConfig c = adapter_9600();
    c.plugged_in_at_start = false;
    c.reads_on_plug_in = true;
    c.printout.length = 1000;
    Line line(c);
    line.m.plug_in(0);
    // The first 64-byte burst arrives within plug_in_delay_ms plus 10 ms.
    line.run_for(c.plug_in_delay_ms + 10);
    EXPECT_EQ(line.take().size(), 64u);
    // Unplugging drops DSR and CD and stops the printout for good; nothing more arrives and
    // nothing is finished.
    line.m.unplug();
    EXPECT_FALSE(line.m.dsr());
    EXPECT_FALSE(line.m.cd());
    line.run_for(10'000);
    EXPECT_EQ(line.take(), "");
    EXPECT_EQ(line.m.printouts_finished(), 0);

    // Plugging in again starts a new printout, which completes this time.
    line.m.plug_in(line.now);
    line.run_for(20'000);
    EXPECT_EQ(line.m.printouts_finished(), 1);
    EXPECT_NE(line.m.last_printout().text, "");
}

TEST(AdapterPrintouts, EachPrintoutIsANewOneWithTheNextNumber) {
    AdapterConfig c = adapter_9600();
    // Printout numbers count up from the configured 100 and are compared as text. Each printout's
    // text differs from the one before, and sent() holds both in order.
    c.printout.printout_no = 100;
    Line line(c);
    line.m.trigger_printout(0);
    line.run_for(5000);
    const Printout first = line.m.last_printout();
    line.m.trigger_printout(line.now);
    line.run_for(5000);
    EXPECT_EQ(first.printout_no, "100");
    EXPECT_EQ(line.m.last_printout().printout_no, "101");
    EXPECT_NE(first.text, line.m.last_printout().text);
    EXPECT_EQ(line.m.sent(), first.text + line.m.last_printout().text);
}

}  // namespace
}  // namespace velko::sim
