// The paced link: pacing, the connection test, one command with its tries.
#include "device/device_fixture.h"

namespace velko::test {
namespace {

using LinkTest = DeviceTest;

// The first character goes at once, and each one after it waits 100 ms. The callback comes 100 ms
// after the last one, at 300 ms.
TEST_F(LinkTest, EachCharacterWaitsTwoTicksOfFiftyMilliseconds) {
    bool done = false;
    link.text_senden("abc", [&] { done = true; });
    clock.run_until([&] { return done; }, 1000);
    ASSERT_EQ(port.writes().size(), 3u);
    EXPECT_EQ(port.writes()[0].at_ms, 0);
    EXPECT_EQ(port.writes()[1].at_ms, 100);
    EXPECT_EQ(port.writes()[2].at_ms, 200);
    EXPECT_EQ(clock.now_ms(), 300);
    EXPECT_FALSE(link.Timer6->is_active());  // no pacing tick while nothing waits
}

// One connection-test case: how the device replies to the attention byte, the bytes expected on
// the wire, and the resulting flag.
struct ConnectionCase {
    const char* what;
    bool echoes;
    std::string reply;
    std::string sent;
    bool verbunden;
};

// An exact echo ends the test after one byte. Anything else leads to 0xDF and a second attention
// byte. The link counts as connected only if the echo then arrives, so at most three bytes are
// ever written.
TEST_F(LinkTest, TheConnectionTest) {
    const ConnectionCase cases[] = {
        {"the echo", true, "\xE4", "\xE4", true},
        {"something else first, then the echo", true, "x\xE4", "\xE4\xDF\xE4", true},
        {"no echo", false, "", "\xE4\xDF\xE4", false},
        {"something else only", true, "x", "\xE4\xDF\xE4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        port.clear_log();
        device.echoes = c.echoes;
        device.attention_reply = c.reply;
        // Each case starts unconnected, so the test always runs.
        link.verbunden = false;
        link.take_line();
        bool done = false;
        link.verbindung_pruefen([&] { done = true; });
        ASSERT_TRUE(clock.run_until([&] { return done; }, 2000));
        EXPECT_EQ(port.written(), c.sent);
        EXPECT_EQ(link.verbunden, c.verbunden);
        // The echo never stays behind as an answer for the next command.
        EXPECT_EQ(link.answer(), "");
    }
}

// Length 0 means nothing is verified, yet the failed connection test stops the command before it
// is sent. The failure flag keeps whatever value it had. The log shows the connection error rather
// than the command's own text "egal", and the label turns red.
TEST_F(LinkTest, WithoutAConnectionNothingIsSentAndTheFlagStaysAsGiven) {
    device.echoes = false;
    CommandOutcome outcome = CommandOutcome::answered;
    ASSERT_TRUE(run([&](auto done) {
        link.befehl_senden({"e", 0, "egal"}, [&, done](const CommandResult& r) {
            outcome = r.outcome;
            done();
        });
    }));
    EXPECT_EQ(port.written(), "\xE4\xDF\xE4");
    EXPECT_EQ(outcome, CommandOutcome::not_connected);
    EXPECT_TRUE(fehler_after(true, outcome));
    EXPECT_FALSE(fehler_after(false, outcome));
    EXPECT_EQ(view.log,
              std::vector<std::string>{"F E H L E R : Keine Verbindung zum Tolvaris m\xF6glich"});
    EXPECT_EQ(view.label, "Tolvaris nicht gefunden");
    EXPECT_EQ(view.label_colour, kRed);
}

// With no length given, one send is enough even without an answer, and it clears a failure flag
// that was set before.
TEST_F(LinkTest, AnUnverifiedCommandGoesOnceEvenWithoutAnAnswer) {
    bool fehler = true;
    ASSERT_TRUE(run([&](auto done) {
        link.befehl_senden({"l001"}, [&, done](const CommandResult& r) {
            fehler = fehler_after(fehler, r.outcome);
            done();
        });
    }));
    EXPECT_EQ(device.commands, std::vector<std::string>{"l001"});
    EXPECT_FALSE(fehler);
}

// The answer's checksum reads 1 where 0 is needed, so each of the three tries fails and a w001
// follows each one. The error text is logged once, after the last try.
TEST_F(LinkTest, AWrongAnswerIsTriedThreeTimesWithW001Between) {
    device.answers["c"] = "13572468lES     01";  // the checksum must read 0
    bool fehler = false;
    ASSERT_TRUE(run([&](auto done) {
        link.befehl_senden({"c", 17, "kaputt", {1, 16}, {1, 16}},
                           [&, done](const CommandResult& r) {
                               fehler = fehler_after(fehler, r.outcome);
                               done();
                           });
    }));
    EXPECT_EQ(device.commands, (std::vector<std::string>{"c", "w001", "c", "w001", "c", "w001"}));
    EXPECT_TRUE(fehler);
    EXPECT_EQ(view.log, std::vector<std::string>{"kaputt"});
}

// The port refuses a character: the command ends at once as failed, with
// the reason, instead of its tries waiting for answers that cannot come.
TEST_F(LinkTest, AFailedWriteEndsTheCommandAtOnceWithItsReason) {
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "connection test first");
        view.log.clear();
        view.status_lines.clear();
        port.fail_writes("");
        link.verbunden = connected;
        const std::int64_t t0 = clock.now_ms();
        port.fail_writes("Eingabe-/Ausgabefehler");
        bool fehler = false;
        ASSERT_TRUE(run([&](auto done) {
            link.befehl_senden({"c", 17, "kaputt", {1, 16}, {1, 16}},
                               [&, done](const CommandResult& r) {
                                   fehler = fehler_after(fehler, r.outcome);
                                   done();
                               });
        }));
        EXPECT_EQ(clock.now_ms(), t0) << "nothing waited for";
        EXPECT_FALSE(link.verbunden);
        EXPECT_FALSE(link.busy());
        EXPECT_EQ(view.status_lines,
                  std::vector<std::string>{
                      "Senden an den Tolvaris fehlgeschlagen: Eingabe-/Ausgabefehler"});
        if (connected) {
            EXPECT_TRUE(fehler);
            EXPECT_EQ(view.log, std::vector<std::string>{"kaputt"});
        } else {
            EXPECT_EQ(view.log, std::vector<std::string>{
                                    "F E H L E R : Keine Verbindung zum Tolvaris m\xF6glich"});
        }
        EXPECT_TRUE(device.commands.empty());
    }
}

// "zu kurz" is too short for length 17. After "c" and "w001" the device gives a checksum of 00, so
// the third send passes. No w001 follows it, and the whole answer, checksum included, stays
// readable.
TEST_F(LinkTest, AnAnswerRightOnTheSecondTryEndsTheTries) {
    device.answers["c"] = "zu kurz";
    // The device's own write handler still runs first, so it hears every byte before the answer is
    // switched.
    port.on_write = [&, inner = port.on_write](const std::string& bytes) {
        inner(bytes);
        if (device.commands.size() == 2)  // "c" and "w001": the device recovers
            device.answers["c"] = "13572468lES     00";
    };
    bool fehler = true;
    std::string answer;
    ASSERT_TRUE(run([&](auto done) {
        link.befehl_senden({"c", 17, "kaputt", {1, 16}, {1, 16}},
                           [&, done](const CommandResult& r) {
                               fehler = fehler_after(fehler, r.outcome);
                               answer = link.answer();
                               done();
                           });
    }));
    EXPECT_EQ(device.commands, (std::vector<std::string>{"c", "w001", "c"}));
    EXPECT_FALSE(fehler);
    EXPECT_EQ(answer, "13572468lES     00");
}

// Once the job ends, the reader hands its chunks to the receive path again.
TEST_F(LinkTest, TheLineGoesBackToTheReceivePathAfterAJob) {
    ASSERT_TRUE(run([&](auto done) { link.text_senden("x", done); }));
    EXPECT_EQ(reader.consumer(), &receive);
}

// The full width is 5175 twips, scaled by done over total. For 1 of 7 that is 5175/7 ≈ 739.3,
// which comes out as 739.
TEST(ProgressBar, WidthRule) {
    EXPECT_EQ(bar_width_twips(1, 7), 739);
    EXPECT_EQ(bar_width_twips(5, 5), 5175);
    EXPECT_EQ(bar_width_twips(0, 5), 0);
}

// A total of zero or below sends no width at all, so there is no division by it. The valid 1 of 7
// that follows still gives 739.
TEST_F(LinkTest, AProgressTotalOfZeroChangesNothing) {
    status.balken_setzen(1, 0);
    status.balken_setzen(1, -3);
    EXPECT_TRUE(view.widths.empty());
    status.balken_setzen(1, 7);
    EXPECT_EQ(view.widths, std::vector<int>{739});
}

}  // namespace
}  // namespace velko::test
