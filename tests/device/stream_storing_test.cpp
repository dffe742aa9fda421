// A long stream stored through the printout store in simulated time: other
// timers run between its steps, a cancel keeps what was stored, and a failed
// sync at the end loses nothing.
#include "device/stream_storing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "archive/printout_file.h"
#include "archive/printout_store.h"
#include "platform/sim_clock.h"
#include "support/failing_file_writer.h"
#include "support/scratch_folder.h"

namespace velko::test {
namespace {

namespace fs = std::filesystem;

// Stores as the window's saver does, without the name tab: reconstruction
// names, whose counters leave room for a whole card.
class StoreSaver : public PrintoutSaver {
  public:
    explicit StoreSaver(PrintoutStore& store) : store_(store) {}
    void begin_stream(std::function<std::string(std::size_t)> again) override {
        store_.begin_batch(std::move(again));
    }
    void end_stream(bool, std::function<void()> stored) override {
        store_.end_batch(std::move(stored));
    }
    void save_printout(std::string_view text, const std::string& t) override {
        store_.store("D" + t + ".txt", text, PrintoutStore::Naming::reconstruction);
    }
    void save_reconstruction(std::string_view text, const std::string& t) override {
        save_printout(text, t);
    }

  private:
    PrintoutStore& store_;
};

// The "d" form of `count` printouts of 40 to 60 characters after the header.
struct Stream {
    std::string bytes = std::string(kStreamHeader, '\0');
    std::vector<std::string> printouts;
    explicit Stream(int count) {
        for (int i = 0; i < count; ++i) {
            std::string p =
                "Ausdruck " + std::to_string(i) + " Kasse " + std::string(30 + i % 21, '*');
            printouts.push_back(p);
            for (char c : p) bytes += static_cast<char>(c + 21);
            bytes += kEot;
        }
    }
};

class Storing : public ScratchFolder {
  protected:
    Storing() {
        store.events.batch_stored = [this](const std::vector<std::string>& names) {
            batches.push_back(names);
        };
        storing.events.progress = [this](const StreamStoring::Progress& p) {
            steps.push_back(p.stored);
        };
        storing.events.finished = [this](const StreamStoring::Progress& p) { result = p; };
        // The steps are cut by count here, so they do not depend on this machine's speed.
        storing.printouts_per_step = 50;
        storing.time_per_step = std::chrono::hours(1);
    }

    std::vector<fs::path> printout_files() const {
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path());
        std::sort(v.begin(), v.end());
        return v;
    }
    static std::string content(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void start(const Stream& s) {
        storing.start(s.bytes, StreamKind::download, "20240315_101500", false);
    }

    SimClock clock;
    DiskFileWriter disk;
    FailingFileWriter files{disk};
    PrintoutStore store{clock, files, dir};
    StoreSaver saver{store};
    StreamStoring storing{clock, saver};
    std::vector<std::vector<std::string>> batches;
    std::vector<std::size_t> steps;
    std::optional<StreamStoring::Progress> result;
};

TEST_F(Storing, OtherTimersRunBetweenTheStepsOfALongStore) {
    const Stream s(2000);
    // A timer that must keep its time while the store runs, as the receive
    // tick and the window's own events must.
    std::vector<std::pair<std::int64_t, std::size_t>> beats;  // time, stored by then
    auto beat = clock.make_timer(
        20, [&] { beats.emplace_back(clock.now_ms(), steps.empty() ? 0 : steps.back()); });
    beat->start();
    start(s);
    ASSERT_TRUE(clock.run_until([&] { return result.has_value(); }, 60'000));

    ASSERT_EQ(printout_files().size(), 2000u);
    EXPECT_EQ(result->stored, 2000u);
    EXPECT_EQ(result->total, 2000u);
    EXPECT_FALSE(result->cancelled);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].size(), 2000u);
    EXPECT_EQ(files.durable_calls, 1);  // one sync for the whole stream

    // Every beat came on time, and the store was still under way at several
    // of them: it gave the event loop back between its steps.
    ASSERT_GE(beats.size(), 2u);
    for (std::size_t i = 0; i < beats.size(); ++i)
        EXPECT_EQ(beats[i].first, 20 * static_cast<std::int64_t>(i + 1));
    const auto under_way = std::count_if(
        beats.begin(), beats.end(), [](const auto& b) { return b.second > 0 && b.second < 2000; });
    EXPECT_GE(under_way, 2);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i] - steps[i - 1], 50u);

    // What was stored is what the stream held, in order.
    const auto paths = printout_files();
    for (std::size_t i : {std::size_t{0}, std::size_t{999}, std::size_t{1999}})
        EXPECT_EQ(content(paths[i]), stored_printout(s.printouts[i], true));
}

TEST_F(Storing, ACancelStopsAfterThePrintoutBeingStoredAndKeepsWhatWasStored) {
    const Stream s(2000);
    start(s);
    ASSERT_TRUE(clock.run_until([&] { return !steps.empty() && steps.back() >= 300; }, 60'000));
    storing.cancel();
    ASSERT_TRUE(clock.run_until([&] { return result.has_value(); }, 60'000));

    EXPECT_TRUE(result->cancelled);
    EXPECT_EQ(result->total, 2000u);
    EXPECT_GE(result->stored, 300u);
    EXPECT_LT(result->stored, 2000u);
    const auto paths = printout_files();
    ASSERT_EQ(paths.size(), result->stored);
    ASSERT_EQ(batches.size(), 1u);  // listed
    EXPECT_EQ(batches[0].size(), result->stored);
    EXPECT_EQ(files.durable_calls, 1);  // and on the disk
    for (std::size_t i = 0; i < paths.size(); ++i)
        ASSERT_EQ(content(paths[i]), stored_printout(s.printouts[i], true));
    EXPECT_EQ(storing_cancelled_text(result->stored, result->total),
              "Speichern abgebrochen: " + std::to_string(result->stored) +
                  " von 2.000 Ausdrucken gespeichert, die \xFC"
                  "brigen sind noch auf der Karte.");
    EXPECT_FALSE(storing.running());
}

TEST_F(Storing, AFailedSyncOfTheStreamKeepsEveryPrintoutForTheRetry) {
    const Stream s(120);
    files.fail_durable("Eingabe-/Ausgabefehler");
    std::vector<std::string> kept_errors;
    store.events.kept = [&](const PrintoutStore::Kept&, const std::string& error) {
        kept_errors.push_back(error);
    };
    start(s);
    ASSERT_TRUE(clock.run_until([&] { return result.has_value(); }, 60'000));

    // The files stay (the user may have seen them); their printouts wait
    // for the retry as well, since the disk may not hold them.
    const auto left = printout_files();
    ASSERT_EQ(left.size(), 120u);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].size(), 120u);
    ASSERT_EQ(store.unsaved().size(), 120u);
    EXPECT_EQ(kept_errors, std::vector<std::string>(120, "Eingabe-/Ausgabefehler"));
    for (std::size_t i = 0; i < 120; ++i) {
        ASSERT_EQ(store.unsaved()[i].bytes, stored_printout(s.printouts[i], true)) << i;
        ASSERT_EQ(store.unsaved()[i].in_folder, store.unsaved()[i].name) << i;
    }

    // The retry puts each file on the disk in its place once the disk takes
    // them again: no second copy.
    files.heal();
    const int replaced_before = files.replace_calls;
    clock.advance_by(PrintoutStore::retry_interval_ms);
    EXPECT_TRUE(store.unsaved().empty());
    EXPECT_EQ(files.replace_calls - replaced_before, 120);
    const auto paths = printout_files();
    EXPECT_EQ(paths, left);
    ASSERT_EQ(paths.size(), 120u);
    std::vector<std::string> texts;
    for (const auto& p : paths) texts.push_back(content(p));
    std::vector<std::string> expected;
    for (const auto& p : s.printouts) expected.push_back(stored_printout(p, true));
    std::sort(texts.begin(), texts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
}

TEST(StoringTexts, CountsCarryGermanThousandsSeparators) {
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "0"},          {812, "812"},        {1000, "1.000"},        {2000, "2.000"},
        {21481, "21.481"}, {999999, "999.999"}, {1000000, "1.000.000"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(german_count(n), text) << n;
    EXPECT_EQ(storing_text(812, 2000), "Speichere Ausdruck 812 von 2.000 \x85");
}

}  // namespace
}  // namespace velko::test
