// Printouts from the simulated Tolvaris, in simulated time and without a
// window: download, reconstruction, read-out through the device, card files.
#include "device/device_fixture.h"
#include "device/tolvaris.h"
#include "e2e/device_peer_bridge.h"

namespace velko::test {
namespace {

// Stands in for the printout saver and records every call in order, so tests can check what was
// saved, under which time text, whether as a reconstruction, and inside which stream.
struct RecordingSaver : PrintoutSaver {
    struct Saved {
        std::string text, time_text;
        bool reconstruction;
        int stream;  // 0 outside a stream
    };
    // Streams are numbered from 1 in the order they begin; in_stream holds that number so every
    // save until end_stream is tagged with it. The callback argument is ignored.
    void begin_stream(std::function<std::string(std::size_t)>) override {
        ++streams;
        in_stream = streams;
    }
    // Keeps the last_only flag of each ended stream and runs the stored callback at once, so
    // whatever follows storing happens inside this call.
    void end_stream(bool last_only, std::function<void()> stored) override {
        in_stream = 0;
        select_only_last.push_back(last_only);
        stored();
    }
    // Both saves copy the view into an owned string, since the view need not outlive the call.
    void save_printout(std::string_view text, const std::string& t) override {
        saved.push_back({std::string(text), t, false, in_stream});
    }
    void save_reconstruction(std::string_view text, const std::string& t) override {
        saved.push_back({std::string(text), t, true, in_stream});
    }
    // Texts only, in save order, for direct comparison with what the machine stored.
    std::vector<std::string> texts() const {
        std::vector<std::string> v;
        for (const auto& s : saved) v.push_back(s.text);
        return v;
    }
    std::vector<Saved> saved;
    std::vector<bool> select_only_last;
    int streams = 0, in_stream = 0;
};

class Transfers : public OpenDeviceLine {
  protected:
    // Drops the old bridge before replacing the machine, because the bridge is built on a
    // reference to the machine; destroying the machine first would leave the bridge pointing at a
    // dead object.
    void with(sim::DeviceConfig config = {}) {
        bridge_.reset();
        machine = std::make_unique<sim::DeviceMachine>(std::move(config));
        bridge_ = std::make_unique<DevicePeerBridge>(clock, port, *machine);
    }
    // Until the line has been quiet and nothing waits: the transfer is over.
    bool settle(std::int64_t limit_ms = 600'000) {
        // Advances simulated time until the predicate holds or limit_ms passes (ten minutes by
        // default), and returns whether it held.
        return clock.run_until(
            [&] {
                // All four must hold together: no running job, no held job, no pending transfer
                // command and the receive timer stopped.
                return !device.jobs.busy() && !device.jobs.held() &&
                       receive.pending() == TransferCommand::none && !receive.Timer2->is_active();
            },
            limit_ms);
    }
    // What the device stored, as the program gets it back.
    std::vector<std::string> stored_texts() const {
        std::vector<std::string> v;
        for (const auto& p : machine->store().printouts()) v.push_back(p);
        return v;
    }

    RecordingView view;
    RecordingSaver saver;
    int time_calls = 0;
    // Each call to the time callback appends 10, 11, 12 and so on to the same prefix, so two saves
    // share a time text only if they came from one call.
    Tolvaris device{clock,
                    comm,
                    reader,
                    receive,
                    view,
                    saver,
                    [this] { return "20061205_1430" + std::to_string(10 + time_calls++); },
                    fehlertexte};
    // Null until with() runs, so every test calls with() before anything touches the machine.
    std::unique_ptr<sim::DeviceMachine> machine;

  private:
    // Declared last, so it is destroyed before the machine it refers to.
    std::unique_ptr<DevicePeerBridge> bridge_;
};

TEST_F(Transfers, ADownloadSavesEveryStoredPrintoutUnderOneTimeStamp) {
    with();
    device.transfers.download_click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(saver.texts(), stored_texts());
    // The default simulated card holds three printouts, all saved in stream 1.
    ASSERT_EQ(saver.saved.size(), 3u);
    for (const auto& s : saver.saved) {
        EXPECT_EQ(s.time_text, saver.saved[0].time_text);
        EXPECT_EQ(s.stream, 1);
        EXPECT_FALSE(s.reconstruction);
    }
    // Exactly one stream ended, and it did not ask to select only the last printout.
    EXPECT_EQ(saver.select_only_last, std::vector<bool>{false});
    // The status query came first: nothing was known of the card.
    EXPECT_EQ(machine->commands().front(), "i");
    EXPECT_EQ(view.label, "betriebsbereit (00)");
    // The download state was shown as on, then off.
    EXPECT_EQ(view.download_states, (std::vector<bool>{true, false}));
    EXPECT_GE(view.readout_tab_shown, 1);
    EXPECT_FALSE(device.transfers.download_running());
}

TEST_F(Transfers, ACountThatDiffersFromTheDevicesIsAnError) {
    with();
    device.state.dateigroesse = 1;    // known: no status query first
    device.state.ausdruckanzahl = 4;  // but the card holds 3
    device.link.verbunden = true;
    device.transfers.download_click();
    ASSERT_TRUE(settle());
    // Even with the count mismatch all three printouts are still saved; the error goes to the
    // label in red, once into the log, and the device tab is shown.
    EXPECT_EQ(saver.saved.size(), 3u);
    const std::string error = "Fehler beim \"Tolvaris-Auslesen\"! Bitte erneut starten!";
    EXPECT_EQ(view.label, error);
    EXPECT_EQ(view.label_colour, kRed);
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), error), 1);
    EXPECT_EQ(view.device_tab_shown, 1);
}

TEST_F(Transfers, NoPrintoutsOnTheCardIsToldAndNothingIsSent) {
    sim::DeviceConfig c;
    c.printouts = 0;
    with(c);
    device.transfers.download_click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(view.messages, std::vector<std::string>{
                                 "Ausdrucke vom Tolvaris auslesen: Auf der Karte im Tolvaris sind "
                                 "keine Ausdrucke vorhanden!"});
    // With an empty card, no "d" command reaches the machine at all.
    EXPECT_EQ(std::count(machine->commands().begin(), machine->commands().end(), "d"), 0);
}

TEST_F(Transfers, CancellingADownloadStopsTheDeviceAndDropsWhatCame) {
    sim::DeviceConfig c;
    // A paced machine with 40 printouts keeps the download running long enough that waiting for
    // more than 4000 received bytes lands the cancel mid-transfer.
    c.paced = true;
    c.printouts = 40;
    with(c);
    device.transfers.download_click();
    clock.run_until([&] { return receive.received().size() > 4000; }, 60'000);
    ASSERT_TRUE(device.transfers.download_running());
    // A second click on the same button cancels.
    device.transfers.download_click();
    // On failure, the streamed values show which of settle's four conditions still fails and how
    // much was received.
    ASSERT_TRUE(settle()) << device.jobs.busy() << device.jobs.held()
                          << static_cast<int>(receive.pending()) << receive.Timer2->is_active()
                          << " " << receive.received().size();
    EXPECT_GE(machine->streams_stopped(), 1);
    // A cancelled download saves nothing and leaves the receive buffer empty.
    EXPECT_TRUE(saver.saved.empty());
    EXPECT_EQ(receive.received(), "");
    EXPECT_FALSE(device.transfers.download_running());
    EXPECT_FALSE(device.jobs.held());
}

TEST_F(Transfers, AReconstructionBringsBackStoredAndDeletedPrintoutsAsDFiles) {
    with();
    device.transfers.reconstruction_click();
    ASSERT_TRUE(settle());
    // Stored and deleted printouts together make the expectation; both lists are sorted because
    // their order is not fixed.
    std::vector<std::string> expected = stored_texts();
    for (const auto& p : machine->store().deleted()) expected.push_back(p);
    std::vector<std::string> got = saver.texts();
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    for (const auto& s : saver.saved) EXPECT_TRUE(s.reconstruction);
    EXPECT_EQ(saver.select_only_last, std::vector<bool>{true});
    EXPECT_EQ(view.reconstruction_states, (std::vector<bool>{true, false}));
    // The end is told to the device with a bare "S".
    EXPECT_EQ(port.written().substr(port.written().size() - 1), "S");
}

TEST_F(Transfers, ACancelledReconstructionKeepsAndSavesWhatCame) {
    sim::DeviceConfig c;
    c.paced = true;
    c.printouts = 30;
    with(c);
    device.transfers.reconstruction_click();
    // A 2048-byte file holds no printouts, so this waits until 6000 bytes past that amount have
    // come before cancelling.
    clock.run_until([&] { return receive.received().size() > 2048 + 6000; }, 60'000);
    device.transfers.reconstruction_click();
    // The running flag drops at the click, before the line has settled.
    EXPECT_FALSE(device.transfers.reconstruction_running());
    ASSERT_TRUE(settle());
    EXPECT_GE(machine->streams_stopped(), 1);
    ASSERT_FALSE(saver.saved.empty());
    // Only part of the 30 came, and the first saved one is the first stored printout.
    EXPECT_LT(saver.saved.size(), 30u);
    EXPECT_EQ(saver.saved.front().text, stored_texts().front());
}

TEST_F(Transfers, AReconstructionShowsItsProgressAndTheTimeLeft) {
    sim::DeviceConfig c;
    c.paced = true;
    with(c);
    // Gives the view the simulated clock, so the recorded times of the time-left texts are
    // simulated milliseconds.
    view.now = [this] { return clock.now_ms(); };
    device.transfers.reconstruction_click();
    ASSERT_TRUE(settle());
    EXPECT_GE(view.widths.size(), 5u);
    ASSERT_GE(view.time_left_texts.size(), 3u);
    EXPECT_TRUE(view.time_left_texts.front().starts_with("noch etwa "));
    EXPECT_EQ(view.time_left_texts.back(), "");
    // The time left is worked out anew on each progress tick, every half second.
    for (std::size_t i = 1; i + 1 < view.time_left_at_ms.size(); ++i)
        EXPECT_EQ(view.time_left_at_ms[i] - view.time_left_at_ms[i - 1], 500) << i;
}

TEST_F(Transfers, StartInDeviceModeWritesTheCodesAndSavesWhatTheMachinePrints) {
    with();
    bool started = false;
    device.transfers.direct_readout(
        [] { return std::pair<std::string, std::string>("13572468", "lES     "); },
        [&] { started = true; });
    ASSERT_TRUE(settle());
    EXPECT_TRUE(started);
    const auto& commands = machine->commands();
    // A command that was never sent yields commands.end(), which compares after every sent one.
    const auto at = [&](const std::string& c) {
        return std::find(commands.begin(), commands.end(), c);
    };
    EXPECT_LT(at("i"), at("I135"));  // the status first: no connection yet
    EXPECT_LT(at("N0  "), at("a"));  // the codes before the read-out
    ASSERT_EQ(saver.saved.size(), 1u);
    EXPECT_EQ(saver.saved[0].text, machine->last_printout().text);
    // Stream 0 means it was saved outside any stream.
    EXPECT_EQ(saver.saved[0].stream, 0);  // shown at once, not in a stream
    EXPECT_EQ(commands.back(), "r");      // the card check after it
}

TEST_F(Transfers, CardFilesOfBothKindsGiveTheirPrintouts) {
    with();
    const std::vector<std::string> texts = {"Kasse gesamt 1234,50 EUR\nSpiele 4711\n",
                                            "Auszahlung 601,20 EUR\nStatistik\n"};
    sim::CardStore store;
    for (const auto& t : texts) store.add(t);
    // The first import reads a file made by a card store; the second reads a scrambled file of the
    // same texts.
    device.transfers.import_card(read_card_file(store.card_file()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(saver.texts(), texts);
    EXPECT_EQ(saver.streams, 1);
    // A card's printouts are still on the card: also kind "a" is one stream.
    device.transfers.import_card(read_card_file(sim::scrambled_card_file(texts)));
    ASSERT_TRUE(settle());
    // Saves accumulate over both imports, so entries 2 and 3 belong to the second, in stream 2.
    ASSERT_EQ(saver.saved.size(), 4u);
    EXPECT_EQ(saver.saved[2].text, texts[0]);
    EXPECT_EQ(saver.saved[3].text, texts[1]);
    EXPECT_EQ(saver.saved[2].stream, 2);
    EXPECT_TRUE(machine->commands().empty());  // no card check for a card reader
    EXPECT_TRUE(view.log.empty());             // and no count to compare
}

TEST_F(Transfers, ADFileOf2048BytesHasNoPrintoutsAndSaysSo) {
    with();
    device.transfers.import_card(read_card_file(std::string(2048, '\0')));
    // The message is checked without settling, so the import reports the empty file at once.
    EXPECT_EQ(view.messages,
              std::vector<std::string>{"Ausdrucke vom Kartenleser auslesen: In der ausgew\xE4hlten "
                                       "Datei sind keine Ausdrucke vorhanden!"});
    EXPECT_TRUE(saver.saved.empty());
}

TEST_F(Transfers, DeletingEmptiesTheStoreAndQueriesTheStatus) {
    with();
    device.transfers.delete_printouts();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(machine->store().printouts().empty());
    EXPECT_EQ(device.state.ausdruckanzahl, 0);
    const auto& commands = machine->commands();
    // "l001" must have been sent somewhere, and, as after a direct read-out, "r" comes last.
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "l001") != commands.end(), true);
    EXPECT_EQ(commands.back(), "r");
}

}  // namespace
}  // namespace velko::test
