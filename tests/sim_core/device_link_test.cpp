// The Tolvaris on the line: the echo, the status answers byte for byte, and
// the commands that change what they report. Expected answers are written out
// by hand, checksums summed by hand, so the simulator and the program cannot
// share a mistake.
#include <gtest/gtest.h>

#include "sim_core/device_line.h"

namespace velko::sim {
namespace {

TEST(DeviceLink, AttentionIsEchoedAtOnce) {
    DeviceLine line;
    line.pc("\xE4");
    line.run_for(50);
    EXPECT_EQ(line.take(), "\xE4");
}

TEST(DeviceLink, ResetAndAttentionTogetherGiveOneEcho) {
    DeviceLine line;
    line.pc("\xDF\xE4");
    line.run_for(50);
    EXPECT_EQ(line.take(), "\xE4");
}

TEST(DeviceLink, ResetDropsAHalfTypedCommand) {
    DeviceLine line;
    line.type("r\xDF\r");
    line.run_for(200);
    EXPECT_EQ(line.take(), "");
    EXPECT_EQ(line.command("r").size(), 24u) << "the next command is heard";
}

TEST(DeviceLink, AttentionDropsAHalfTypedCommandToo) {
    DeviceLine line;
    line.type("r\xE4\r");
    line.run_for(200);
    EXPECT_EQ(line.take(), "\xE4");
}

TEST(DeviceLink, ACommandLeftUnfinishedForASecondIsForgotten) {
    DeviceLine line;
    line.type("c");
    line.run_for(1500);
    line.type("\r");
    line.run_for(200);
    EXPECT_EQ(line.take(), "");
    EXPECT_EQ(line.command("c"), "13572468lES     00");
}

TEST(DeviceLink, TheAnswerIsInBeforeThePcsWaitAfterTheCrEnds) {
    DeviceConfig c = DeviceLine::small_card();
    c.paced = true;
    DeviceLine line(c);
    line.type("m");
    line.pc("\r");
    line.run_for(50);  // the shortest wait: one 50 ms tick
    EXPECT_EQ(line.take().size(), 74u);
}

TEST(DeviceAnswers, EachStatusCommandHasItsFixedLayout) {
    struct Case {
        std::string command, answer;
    };
    const std::vector<Case> cases = {
        {"i", "TOLVARIS V2.14\r"},
        // A 7E, B 30, C 90, D 01; 7+14+3+0+9+0+0+1 = 34 = hex 22.
        {"e", "7E30900122"},
        // Key code and option letters are text: nothing summed, so "00".
        {"c", "13572468lES     00"},
        // Status 00, card error 00, 3 printouts, 97 % free (3585 of 131072
        // bytes used: a sector a printout), 45 read-outs (40 + 2 deleted + 3), 2 deleted, battery
        // 87 %; 3+9+7+4+5+2+8+7 = 45 = hex 2D.
        {"r", "00000003970000450002872D"},
        // Manufacturer, product, revision, serial, May, 2004 (7 after 1997);
        // F 04, 2 sectors a cluster, 1 reserved, 2 FATs, 512 root entries,
        // 256 sectors, 1 sector a FAT, file from cluster 2 over 4 clusters,
        // FAT16, file size E01 (3585), N 0080; the hex figures sum to 43 = hex 2B.
        {"m",
         "000002TLVSIM101A2B3C4D57"
         "040200010202000000010000010002000410"
         "00000E01"
         "0080"
         "2B"},
    };
    DeviceLine line;
    for (const Case& k : cases) EXPECT_EQ(line.command(k.command), k.answer) << k.command;
}

TEST(DeviceAnswers, TheMAnswerGivesTheCapacityAsFTimes256TimesN) {
    DeviceConfig c = DeviceLine::small_card();
    c.card.cluster_blocks = 0x40;
    c.card.clusters = 0x7A12;
    DeviceLine line(c);
    const std::string m = line.command("m");
    ASSERT_EQ(m.size(), 74u);
    EXPECT_EQ(m.substr(24, 2), "40");
    EXPECT_EQ(m.substr(68, 4), "7A12");
    EXPECT_EQ(
        std::stoul(m.substr(24, 2), nullptr, 16) * 256 * std::stoul(m.substr(68, 4), nullptr, 16),
        0x40u * 256 * 0x7A12);
}

TEST(DeviceAnswers, XHasACounterForEachOfTheSixtyCodes) {
    DeviceConfig c = DeviceLine::small_card();
    c.error_counts[2] = 3;
    c.error_counts[59] = 0x1F;
    DeviceLine line(c);
    // Field "02" = 03, field "59" = 1F; 3 + 1 + 15 = 19 = hex 13.
    const std::string expected =
        "0000"
        "03" +
        std::string(112, '0') + "1F" + "13";
    EXPECT_EQ(line.command("x"), expected);
}

TEST(DeviceAnswers, EWithoutSettingDHasEightCharacters) {
    DeviceConfig c = DeviceLine::small_card();
    c.setting_d.reset();
    DeviceLine line(c);
    EXPECT_EQ(line.command("e"), "7E309021");  // 7+14+3+0+9+0 = 33 = hex 21
}

TEST(DeviceSettings, KeyCodeAndOptionLettersAreWrittenInSixParts) {
    DeviceLine line;
    for (const char* cmd : {"I246", "J813", "K057", "LLGS", "MK  ", "N0C "})
        EXPECT_EQ(line.command(cmd), "") << cmd << ": no answer";
    EXPECT_EQ(line.command("c"), "24681357LGSK  C 00");
}

TEST(DeviceSettings, BaseSettingsChangeWhatEReports) {
    DeviceLine line;
    for (const char* cmd : {"A012", "B0FF", "C005"}) EXPECT_EQ(line.command(cmd), "") << cmd;
    EXPECT_EQ(line.command("e"), "12FF050127");  // 1+2+15+15+0+5+0+1 = 39 = hex 27
    line.command("C0A0");
    EXPECT_EQ(line.command("e"), "12FFA0012C");  // 44 = hex 2C
    for (const char* cmd : {"A07E", "B030", "C090"}) line.command(cmd);
    EXPECT_EQ(line.command("e"), "7E30900122");
}

TEST(DeviceSettings, UnknownCommandsGetNoAnswerAndAreCountedInField58OfX) {
    const std::vector<std::string> unknown = {
        "Q", "I12", "K1 2", "A0XZ", "N1AB", "dd", "s001", "l002", "w002", "TEST",
    };
    DeviceLine line;
    for (const std::string& cmd : unknown) {
        EXPECT_EQ(line.command(cmd), "") << cmd;
        line.run_for(2000);
        EXPECT_EQ(line.take(), "") << cmd << ": nothing later either";
    }
    EXPECT_EQ(line.command("c"), "13572468lES     00") << "none of them changed the code";
    EXPECT_EQ(line.command("e"), "7E30900122") << "nor the settings";
    // Field "58" holds 0A (ten commands): 10 = hex 0A.
    EXPECT_EQ(line.command("x"), std::string(116, '0') + "0A" + "00" + "0A");
}

TEST(DeviceSettings, W001HasNoAnswer) {
    DeviceLine line;
    EXPECT_EQ(line.command("w001"), "");
    line.run_for(2000);
    EXPECT_EQ(line.take(), "");
}

}  // namespace
}  // namespace velko::sim
