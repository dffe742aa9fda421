// Faults of the Tolvaris on request, one for each way the PC can see a device
// fail: wrong checksums, silence, garbage, answers of the wrong length, each
// class of card status, a stream cut off, a device that goes away.
#include <gtest/gtest.h>

#include "sim_core/device_line.h"

namespace velko::sim {
namespace {

// Each call builds a fresh line on the small card with this one answer rule added, so no fault or
// counter carries over from an earlier case.
DeviceLine with_fault(AnswerFaultRule rule) {
    DeviceConfig c = DeviceLine::small_card();
    c.faults.answers.push_back(rule);
    return DeviceLine(c);
}

// The expected answers are the plain ones with the last checksum digit raised by one in hex: "e"
// 22 becomes 23, "c" 00 becomes 01, "r" 2D becomes 2E, "m" 2B becomes 2C, and "x" goes from 120
// zeros and "00" to "01".
TEST(DeviceFaults, AWrongChecksumIsOneTooHigh) {
    struct Case {
        char command;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {'e', "7E30900123"},
        {'c', "13572468lES     01"},
        {'r', "00000003970000450002872E"},
        {'m',
         "000002TLVSIM101A2B3C4D57"
         "040200010202000000010000010002000410"
         "00000E01"
         "0080"
         "2C"},
        {'x', std::string(120, '0') + "01"},
    };
    for (const Case& k : cases) {
        DeviceLine line = with_fault({k.command, AnswerFault::wrong_checksum});
        EXPECT_EQ(line.command(std::string(1, k.command)), k.answer) << k.command;
        // The rule names one command only, so "i" on the same line must still give its plain
        // answer.
        EXPECT_EQ(line.command("i"), "TOLVARIS V2.14\r") << k.command << ": others are right";
    }
}

// A silenced command gets nothing, neither by the end of the wait after its CR nor in the next 5
// s, and the line still hears the next command.
TEST(DeviceFaults, ASilentCommandGetsNoAnswerAtAll) {
    // The six characters of the string, without its terminator.
    for (char cmd : std::string("iexcrm")) {
        DeviceLine line = with_fault({cmd, AnswerFault::silence});
        EXPECT_EQ(line.command(std::string(1, cmd)), "") << cmd;
        line.run_for(5000);
        EXPECT_EQ(line.take(), "") << cmd;
        // Only when "c" is the silenced command does the second "c" also get nothing, which shows
        // that a rule without a count keeps acting.
        EXPECT_EQ(line.command("c").size(), cmd == 'c' ? 0u : 18u) << cmd;
    }
}

// Garbage keeps the plain answer's length but changes its bytes, and every byte lies between '!'
// and '~', so it is never a CR, a space, a control byte or one of the high attention and reset
// bytes.
TEST(DeviceFaults, GarbageHasTheAnswersLengthButNotItsBytes) {
    struct Case {
        char command;
        std::string right;
    };
    for (const Case& k : {Case{'c', "13572468lES     00"}, Case{'r', "00000003970000450002872D"},
                          Case{'e', "7E30900122"}}) {
        DeviceLine line = with_fault({k.command, AnswerFault::garbage});
        const std::string got = line.command(std::string(1, k.command));
        // ASSERT stops the test here so the byte loop never runs over an answer of the wrong
        // length.
        ASSERT_EQ(got.size(), k.right.size()) << k.command;
        EXPECT_NE(got, k.right) << k.command;
        for (char ch : got) {
            EXPECT_GE(ch, '!') << k.command;
            EXPECT_LE(ch, '~') << k.command << ": never the link's own characters";
        }
    }
}

// The length rule cuts the plain answer or pads it with '0': "e" at 7 keeps "7E30900"; at 11 it is
// the 10 characters plus one '0'; "c" at 17 loses its last checksum digit; "r" at 22 loses "2D";
// "m" at 70 of 74 keeps "00" of "0080" and drops the checksum.
TEST(DeviceFaults, AnAnswerCutShortOrFilledUpToAGivenLength) {
    struct Case {
        char command;
        std::size_t length;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {'e', 7, "7E30900"},
        {'e', 11, "7E309001220"},
        {'c', 17, "13572468lES     0"},
        {'r', 22, "0000000397000045000287"},
        {'m', 70,
         "000002TLVSIM101A2B3C4D57"
         "040200010202000000010000010002000410"
         "00000E01"
         "00"},
    };
    for (const Case& k : cases) {
        DeviceLine line = with_fault({k.command, AnswerFault::length, k.length});
        EXPECT_EQ(line.command(std::string(1, k.command)), k.answer)
            << k.command << " " << k.length;
    }
}

// With a count of 2, the first two "c" answers carry the wrong checksum and the third is right.
// The "w001" commands in between match no rule and get no answer.
TEST(DeviceFaults, AFaultForAFewTimesLetsTheRetryThrough) {
    DeviceLine line = with_fault({'c', AnswerFault::wrong_checksum, 0, 2});
    EXPECT_EQ(line.command("c"), "13572468lES     01");
    EXPECT_EQ(line.command("w001"), "");
    EXPECT_EQ(line.command("c"), "13572468lES     01");
    EXPECT_EQ(line.command("w001"), "");
    EXPECT_EQ(line.command("c"), "13572468lES     00");
}

// The silent fault drops the echo both for the attention byte alone and for reset followed by
// attention. The noisy fault puts '>' before the echo.
TEST(DeviceFaults, TheEchoCanBeMissingOrComeAfterAStrayCharacter) {
    struct Case {
        std::string what;
        EchoFault fault;
        std::string to_a, to_reset_a;
    };
    const std::vector<Case> cases = {
        {"silent", EchoFault::silent, "", ""},
        {"noisy", EchoFault::noisy, ">\xE4", ">\xE4"},
    };
    for (const Case& k : cases) {
        DeviceConfig c = DeviceLine::small_card();
        c.faults.echo = k.fault;
        DeviceLine line(c);
        line.type("\xE4");
        EXPECT_EQ(line.take(), k.to_a) << k.what;
        // Reset and attention go 60 ms apart here, and still only one echo comes back, as when
        // both arrive together.
        line.type("\xDF\xE4");
        EXPECT_EQ(line.take(), k.to_reset_a) << k.what;
    }
}

// The codes sit on each side of the class edges (01 and 34, 35 and 59) and outside them (00, 5A,
// FF). M1 codes block both "d" and "l001". M2 codes allow both, and "w001" clears them.
TEST(DeviceFaults, CardStatusOfEachClass) {
    struct Case {
        std::uint8_t code;
        std::string r_start;  // status and card error
        bool card_usable;     // "d" streams and "l001" deletes
        bool acknowledged;    // "w001" puts it back to "00"
    };
    const std::vector<Case> cases = {
        {0x00, "0000", true, false},   // ready
        {0xFF, "FF00", true, false},   // ready
        {0x5A, "5A00", true, false},   // ready
        {0x01, "0100", false, false},  // M1: no card
        {0x34, "3400", false, false},  // M1
        {0x35, "3500", true, true},    // M2: went wrong while reading a machine
        {0x59, "5900", true, true},    // M2
    };
    for (const Case& k : cases) {
        // Each failure message then shows the status in hex for the iteration it came from.
        SCOPED_TRACE(testing::Message() << "status " << std::hex << unsigned(k.code));
        DeviceConfig c = DeviceLine::small_card();
        c.card_status = k.code;
        DeviceLine line(c);
        EXPECT_EQ(line.command("r").substr(0, 4), k.r_start);
        // The stream is collected until the wait after the CR ends and then for 1 s more; a usable
        // card gives the header and one sector for each of the three printouts.
        std::string d = line.command("d");
        line.run_for(1000);
        d += line.take();
        EXPECT_EQ(d.size(), k.card_usable ? 2048u + 3 * 512 : 0u);
        line.command("w001");
        // Codes that "w001" does not acknowledge keep their first two characters unchanged.
        EXPECT_EQ(line.command("r").substr(0, 2), k.acknowledged ? "00" : k.r_start.substr(0, 2));
        line.command("l001");
        // Positions 5-8 are the printout count: "l001" brings it to 0000 on a usable card and
        // leaves it at 0003 on an M1 card.
        EXPECT_EQ(line.command("r").substr(4, 4), k.card_usable ? "0000" : "0003");
    }
}

// The configured card error takes the second pair of the "r" answer while the status before it
// stays "00".
TEST(DeviceFaults, TheCardErrorFieldShowsWhatWasConfigured) {
    DeviceConfig c = DeviceLine::small_card();
    c.card_error = 0x2B;
    DeviceLine line(c);
    // 2+11 more than the plain answer's 45: 58 = hex 3A.
    EXPECT_EQ(line.command("r"), "002B0003970000450002873A");
}

// Both streams are cut at exactly 3000 bytes, even though "d" alone would give 2048 + 3 * 512 =
// 3584 bytes. The extra 2 s show that nothing follows, and no printout counts as finished.
TEST(DeviceFaults, AStreamCutOffAfterSoManyBytes) {
    for (const char* cmd : {"d", "s002"}) {
        DeviceConfig c = DeviceLine::small_card();
        c.faults.cut_stream_after = 3000;
        DeviceLine line(c);
        std::string got = line.command(cmd);
        line.run_for(2000);
        got += line.take();
        EXPECT_EQ(got.size(), 3000u) << cmd;
        EXPECT_EQ(line.m.printouts_finished(), 0) << cmd;
    }
}

// Before the configured time runs out, the echo and "c" work. The run of 1000 ms then takes the
// simulated clock past that time.
TEST(DeviceFaults, ADeviceThatGoesAwayAnswersNothingMore) {
    DeviceConfig c = DeviceLine::small_card();
    c.faults.vanish_after_ms = 1000;
    DeviceLine line(c);
    line.type("\xE4");
    EXPECT_EQ(line.take(), "\xE4");
    EXPECT_EQ(line.command("c"), "13572468lES     00");
    line.run_for(1000);
    EXPECT_TRUE(line.m.vanished());
    line.type("\xE4");
    EXPECT_EQ(line.command("c"), "");
    line.run_for(5000);
    EXPECT_EQ(line.take(), "");
    // An empty next event means the simulation has nothing left to schedule once the device has
    // gone.
    EXPECT_FALSE(line.m.next_event_ms()) << "nothing to wake the runner for";
}

TEST(DeviceFaults, ADeviceThatGoesAwayInTheMiddleOfAStream) {
    DeviceConfig c = DeviceLine::small_card();
    c.paced = true;
    c.printout.length = 20'000;
    DeviceLine line(c);
    // The CR is sent without the 60 ms gap so that the run of 1000 ms is measured from the CR.
    line.type("d");
    line.pc("\r");
    line.run_for(1000);
    line.m.vanish();
    // The size at the moment the device goes away; the next 10 s must add nothing to it.
    const std::size_t got = line.out.size();
    line.run_for(10'000);
    EXPECT_EQ(line.out.size(), got);
    // About 990 ms of streaming at 11.52 bytes a millisecond (115200 baud, 10 bits a character),
    // within 2 bytes.
    EXPECT_NEAR(static_cast<double>(got), 990 * 11.52, 2);
}

}  // namespace
}  // namespace velko::sim
