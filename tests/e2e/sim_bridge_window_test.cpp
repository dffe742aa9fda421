// The window against the simulated adapter, in simulated time: the whole road
// of a printout from START to the file, without a real line.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"
#include "e2e/sim_peer_bridge.h"
#include "support/form_fixture.h"

namespace velko::test {
namespace {

// A paced adapter plugged in from the start, with a 700-byte printout of seed 3 at the given
// speed.
sim::AdapterConfig adapter(int speed) {
    sim::AdapterConfig c;
    c.speed = speed;
    c.plugged_in_at_start = true;
    c.paced = true;
    c.printout.length = 700;
    c.printout.seed = 3;
    return c;
}

class SimBridgeTest : public FormTest {
  protected:
    // Runs the simulated clock, not real time, for at most a simulated minute by default, until
    // any printout file exists.
    bool wait_for_file(std::int64_t limit_ms = 60'000) {
        return clock.run_until([&] { return !printout_files(folder()).empty(); }, limit_ms);
    }
};

TEST_F(SimBridgeTest, StartAt9600StoresEveryByteTheAdapterSentUnderThePrintoutsTime) {
    struct Case {
        std::string what;
        bool soh_handshake, syn_on_enq;
    };
    // One window serves all three cases; each case removes the old files and builds its own
    // machine and bridge, which unhooks the port again when it goes out of scope.
    load();
    for (const Case& k : {Case{"plain", false, false}, Case{"SOH and SYN", true, false},
                          Case{"SYN on ENQ too", true, true}}) {
        SCOPED_TRACE(k.what);
        for (const auto& f : printout_files(folder())) std::filesystem::remove(f);
        sim::AdapterConfig c = adapter(9600);
        c.soh_handshake = k.soh_handshake;
        c.syn_on_enq = k.syn_on_enq;
        sim::AdapterMachine machine(c);
        SimPeerBridge bridge(clock, port, machine);
        // Clearing the port log keeps written() to this case's bytes.
        port.clear_log();

        form().startbutton_Click();
        ASSERT_TRUE(wait_for_file());
        EXPECT_EQ(machine.printouts_finished(), 1);
        EXPECT_EQ(machine.refusals(), 0);
        const auto stored = printout_files(folder());
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].filename().string(), machine.last_printout().time + ".txt");
        EXPECT_EQ(file_bytes(stored[0]), scrambled_file(machine.sent()));
        // With the SOH handshake the PC sends its code and options and echoes the SYN; with
        // syn_on_enq the adapter's first two bytes are SYN then SOH, otherwise SOH then SYN.
        if (k.soh_handshake) {
            const std::string written = port.written();
            EXPECT_NE(written.find(std::string(" S13572468") + "lES     "), std::string::npos);
            EXPECT_NE(written.find('\x16'), std::string::npos) << "SYN echoed";
            EXPECT_EQ(machine.sent().substr(0, 2), k.syn_on_enq ? "\x16\x01" : "\x01\x16");
        }
    }
}

TEST_F(SimBridgeTest, StartAt4800StoresOnlyWhatCameAfterTheDialog) {
    sim::AdapterMachine machine(adapter(4800));
    SimPeerBridge bridge(clock, port, machine);
    load();
    form().readout()->baudcombo->setEditText("4800");
    form().startbutton_Click();
    ASSERT_TRUE(wait_for_file());
    EXPECT_EQ(machine.printouts_finished(), 1);
    const auto stored = printout_files(folder());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(file_bytes(stored[0]), scrambled_file(machine.last_printout().text));
    // The PC acknowledges every chunk it reads, and a paced block comes in
    // several: at least one "@" per block and one for the end marker.
    const std::string written = port.written();
    // For 700 bytes, (700 + 51) / 52 rounds 700/52 up to 14 chunks, plus one for the end marker:
    // at least 15 "@".
    EXPECT_GE(std::count(written.begin(), written.end(), '@'), (700 + 51) / 52 + 1);
}

TEST_F(SimBridgeTest, AnAdapterThatReadsOnPlugInIsHeardWhateverTheWatcherStarts) {
    sim::AdapterConfig c = adapter(9600);
    c.plugged_in_at_start = false;
    c.reads_on_plug_in = true;
    sim::AdapterMachine machine(c);
    SimPeerBridge bridge(clock, port, machine);
    load();
    // Plugged in only after the window loaded; a simulated minute gives room for one or more
    // printouts, whose files together must hold every byte sent.
    machine.plug_in(clock.now_ms());
    clock.advance_by(60'000);
    EXPECT_GE(machine.printouts_finished(), 1);
    std::string heard;
    for (const auto& f : printout_files(folder())) heard += unscrambled_text(file_bytes(f));
    EXPECT_EQ(heard, machine.sent());
}

TEST_F(SimBridgeTest, AWrongKeyCodeLeavesNoFile) {
    sim::AdapterConfig c = adapter(9600);
    // A key code the adapter rejects: it sends its refusal text and no printout, so no file may
    // appear.
    c.key_code = "11111111";
    sim::AdapterMachine machine(c);
    SimPeerBridge bridge(clock, port, machine);
    load();
    form().startbutton_Click();
    clock.advance_by(30'000);
    EXPECT_EQ(machine.refusals(), 1);
    EXPECT_EQ(machine.sent(), "\r\nCODE FALSCH\r\n");
    EXPECT_TRUE(printout_files(folder()).empty());
}

}  // namespace
}  // namespace velko::test
