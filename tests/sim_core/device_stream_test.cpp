// The Tolvaris's streams: the store file ("d"), the whole card ("s002"), a
// read-out of a gaming machine ("a"), and what stops or empties them.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim_core/device_line.h"

namespace velko::sim {
namespace {

std::size_t count_of(const std::string& s, char c) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

// Everything a stream command brings, within a second or the given time.
std::string stream_of(DeviceLine& line, const std::string& command, std::int64_t ms = 1000) {
    // The first part comes in by the end of the wait after the CR; the extra time gives an unpaced
    // stream enough time to end.
    std::string got = line.command(command);
    line.run_for(ms);
    return got + line.take();
}

// The "r" answer's printouts (positions 5-8, decimal).
int printouts_reported(DeviceLine& line) {
    const std::string r = line.command("r");
    // -1 when no "r" answer came, for instance under a fault.
    return r.size() >= 8 ? std::stoi(r.substr(4, 4)) : -1;
}

TEST(DeviceDownload, DSendsTheHeaderAndThenThePrintoutsThePcCanDecode) {
    DeviceLine line;
    // The count is read before the stream so it can be compared with what the PC decodes from it.
    const int reported = printouts_reported(line);
    const std::string d = stream_of(line, "d");

    // 3 printouts of 500 characters, each with its EOT in a sector of its
    // own: 3 * 512 = hex 600.
    ASSERT_EQ(d.size(), 2048u + 3 * 512);
    EXPECT_EQ(d.substr(0, 44),
              std::string("TOLVARIS01") + "0003" + "00000600" + "000045" + "13572468" + "lES     ");
    EXPECT_EQ(d.substr(44, 2048 - 44), std::string(2048 - 44, '\xD5'));

    for (std::size_t k = 0; k < 3; ++k) {
        const std::string sector = d.substr(2048 + 512 * k, 512);
        EXPECT_EQ(sector[500], '\x04') << "sector " << k;
        // 500 text bytes and the EOT at index 500 leave 11 filler bytes in each sector.
        EXPECT_EQ(sector.substr(501), std::string(11, '\xD5')) << "sector " << k;
        const std::string text = sector.substr(0, 500);
        EXPECT_EQ(count_of(text, '\xD5'), 0u) << "sector " << k;
        for (char ch : text) {
            const auto b = static_cast<unsigned char>(ch);
            // Every encoded byte is above 20 except the line end, so no text byte can be read as
            // EOT or filler.
            EXPECT_TRUE(b > 20 || b == '\n') << "byte " << unsigned(b);
        }
    }

    const auto printouts = decode_stream(d);
    EXPECT_EQ(static_cast<int>(printouts.size()), reported);
    EXPECT_EQ(printouts, line.m.store().printouts());
    for (const auto& p : printouts) {
        EXPECT_EQ(p.size(), 500u);
        EXPECT_NE(p.find("\x1BK"), std::string::npos) << "field markers survive the store";
    }
    // Finished counts go up only once the whole stream has gone out.
    EXPECT_EQ(line.m.printouts_finished(), 3);
}

TEST(DeviceDownload, DStreamsAtTheLineRateWhenPaced) {
    DeviceConfig c = DeviceLine::small_card();
    c.paced = true;
    c.printout.length = 5000;
    DeviceLine line(c);
    line.type("d");
    line.pc("\r");
    // The stream starts after the device's answer delay, counted from the CR.
    const std::int64_t start = line.now + c.answer_delay_ms;
    line.run_to(start + 1000);
    // 115200 baud, 10 bits a character: 11.52 bytes a millisecond.
    EXPECT_NEAR(static_cast<double>(line.out.size()), 1000 * 11.52, 2);
    line.run_for(5000);
    // 5000 characters and the EOT make 5001 bytes, which need 10 sectors (5120); 2048 + 3 * 5120 =
    // 17408 bytes, which take about 1511 ms at 11.52 bytes a millisecond.
    const std::size_t total = 2048 + 3 * 5120;  // 5001 bytes fill 10 sectors
    ASSERT_EQ(line.out.size(), total);
    // The time of the last chunk, measured from the start, must match the time the whole stream
    // needs at the line rate.
    EXPECT_NEAR(static_cast<double>(line.chunks.back().first - start), total / 11.52, 2);
}

TEST(DeviceDownload, S002SendsTheWholeCardWithTheDeletedPrintoutsAndFiller) {
    DeviceLine line;
    const std::string card = stream_of(line, "s002");
    // 4 * 256 * 128 = 131072 bytes.
    ASSERT_EQ(card.size(), 131072u) << "F 04 * 256 * N 0080";
    EXPECT_EQ(card.substr(0, 14),
              "TOLVARIS01"
              "0003");

    const auto printouts = decode_stream(card);
    ASSERT_EQ(printouts.size(), 5u) << "3 stored and 2 deleted";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(printouts[i], line.m.store().printouts()[i]);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(printouts[3 + i], line.m.store().deleted()[i]);
    // 2048 + 5 * 512 = 4608, after which the rest of the card is filler.
    const std::size_t data_end = 2048 + 5 * 512;
    EXPECT_EQ(card.substr(data_end), std::string(131072 - data_end, '\xD5'));
}

TEST(DeviceDownload, L001EmptiesTheStoreButTheCardStillHoldsThePrintouts) {
    DeviceLine line;
    const auto before = line.m.store().printouts();
    EXPECT_EQ(line.command("l001"), "");
    EXPECT_EQ(printouts_reported(line), 0);

    const std::string d = stream_of(line, "d");
    // With no printouts, the header reports a count of 0000 and a size of 00000000, and nothing
    // follows it.
    ASSERT_EQ(d.size(), 2048u) << "only the header";
    EXPECT_EQ(d.substr(0, 22),
              "TOLVARIS01"
              "0000"
              "00000000");

    const auto found = decode_stream(stream_of(line, "s002"));
    ASSERT_EQ(found.size(), 5u);
    // The first two of the five are the printouts deleted earlier; the last three are the store's
    // printouts from before "l001".
    EXPECT_EQ(std::vector<std::string>(found.begin() + 2, found.end()), before)
        << "the printouts just deleted come after the ones deleted before";
}

TEST(DeviceDownload, APrintoutReadByTheDeviceAloneGoesOnTheCard) {
    DeviceLine line;
    // The printout is triggered at the current simulated time and added to the store without any
    // command from the line.
    line.m.trigger_printout(line.now);
    EXPECT_EQ(printouts_reported(line), 4);
    EXPECT_EQ(line.m.store().printouts().back(), line.m.last_printout().text);
    const auto found = decode_stream(stream_of(line, "d"));
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found.back(), line.m.last_printout().text);
}

TEST(DeviceReadout, AForwardsThePrintoutOfTheMachineAsPlainTextAndEot) {
    DeviceConfig c = DeviceLine::small_card();
    c.printout.length = 0;  // whole, with its statistics and its last line
    DeviceLine line(c);
    // "L" sets the option letters to "LES".
    line.command("LLES");  // "L": the machine deletes its counters
    line.command("a");
    EXPECT_EQ(line.take(), "") << "the device talks to the machine first";
    line.run_for(3000);
    const std::string got = line.take();
    const Printout& p = line.m.last_printout();
    // Forwarded text is neither shifted by 21 nor padded: it is the machine's text with one EOT.
    EXPECT_EQ(got, p.text + "\x04");
    EXPECT_EQ(count_of(got, '\x04'), 1u);
    EXPECT_NE(p.text.find("Zaehler geloescht"), std::string::npos)
        << "the machine got the device's option letters";
    EXPECT_NE(p.text.find('\xFC'), std::string::npos) << "plain text keeps its umlauts";
    EXPECT_EQ(printouts_reported(line), 3) << "forwarded, not stored";
    // Positions 11-16 are the read-outs, which go from 45 to 46.
    EXPECT_EQ(line.command("r").substr(10, 6), "000046") << "but counted as a read-out";
}

TEST(DeviceReadout, AMachineThatRefusesTheKeyCodeGivesAShortTextAndAnM2Status) {
    DeviceConfig c = DeviceLine::small_card();
    c.machine_key_code = "11111111";
    DeviceLine line(c);
    line.command("a");
    line.run_for(3000);
    // The short text ends with the EOT like a full one, and the "r" status shows 37 with the card
    // error 00.
    EXPECT_EQ(line.take(), "FEHLER 37\x04");
    EXPECT_EQ(line.command("r").substr(0, 4), "3700");
}

TEST(DeviceStop, SStopsAStreamWithOrWithoutCr) {
    struct Case {
        std::string what, stream, stop;
    };
    const std::vector<Case> cases = {
        {"download, S and CR", "d", "S\r"},
        {"download, bare S", "d", "S"},
        {"reconstruction, bare S", "s002", "S"},
        {"reconstruction, S and CR", "s002", "S\r"},
    };
    for (const Case& k : cases) {
        DeviceConfig c = DeviceLine::small_card();
        c.paced = true;
        // 20000-character printouts keep a paced stream running far longer than the test waits
        // before the stop.
        c.printout.length = 20'000;
        DeviceLine line(c);
        line.type(k.stream + "\r");
        line.run_for(500);
        line.type(k.stop);
        // The size is taken once the stop has been typed, including its 60 ms gaps, so the check
        // covers only what comes after.
        const std::size_t at_stop = line.out.size();
        line.run_for(20'000);
        EXPECT_EQ(line.out.size(), at_stop) << k.what << ": nothing after the S";
        // The full stream would be 2048 + 3 * 20480 bytes, so staying under 10000 shows that it
        // really stopped early.
        EXPECT_LT(line.out.size(), 10'000u) << k.what;
        EXPECT_EQ(line.m.streams_stopped(), 1) << k.what;
        EXPECT_EQ(line.m.printouts_finished(), 0) << k.what;
        EXPECT_EQ(line.command("c"), "13572468lES     00") << k.what << ": it listens again";
    }
}

// The stop comes while the device is still talking to the machine: nothing is forwarded later, and
// it still counts as a stopped stream.
TEST(DeviceStop, SBeforeTheMachineAnsweredCancelsTheReadout) {
    DeviceLine line;
    line.command("a");
    line.type("S\r");
    line.run_for(5000);
    EXPECT_EQ(line.take(), "");
    EXPECT_EQ(line.m.streams_stopped(), 1);
}

TEST(DeviceStop, ResetStopsAStreamToo) {
    DeviceConfig c = DeviceLine::small_card();
    c.paced = true;
    c.printout.length = 20'000;
    DeviceLine line(c);
    line.type("d\r");
    line.run_for(500);
    // The size is taken straight after the reset byte, with no run in between, so not even one
    // more byte may follow.
    line.pc("\xDF");
    const std::size_t at_reset = line.out.size();
    line.run_for(20'000);
    EXPECT_EQ(line.out.size(), at_reset);
}

TEST(DeviceStop, WhileStreamingOtherCommandsAreNotHeard) {
    DeviceConfig c = DeviceLine::small_card();
    c.paced = true;
    c.printout.length = 20'000;
    DeviceLine line(c);
    line.type("d\r");
    line.type("r\r");
    line.run_for(20'000);
    const std::string got = line.take();
    // Each printout of 20001 bytes fills 40 sectors (20480). The whole stream of 63488 bytes takes
    // about 5.5 s, well within the 20 s run, and the "r" typed during it adds nothing.
    EXPECT_EQ(got.size(), 2048u + 3 * 20'480) << "the stream alone, no r answer in it";
}

}  // namespace
}  // namespace velko::sim
