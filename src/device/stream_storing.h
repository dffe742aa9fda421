#pragma once
// The printouts of a long stream (a download, a reconstruction, a card file)
// stored in steps between the window's other events: the stream is counted,
// then split and stored a few printouts per step, then its files go to the
// disk together, off the window's thread. A cancel stops after the printout
// being stored; what was stored stays.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/device_streams.h"
#include "platform/clock.h"

namespace velko {

// Where the printouts of a transfer go (the window: identification, names
// and the printout store).
class PrintoutSaver {
  public:
    virtual ~PrintoutSaver() = default;
    // Around the printouts of one stream: the file list is read once, and
    // the new entries are selected, not shown. Outside a stream each printout
    // is selected and shown as it is saved. The printouts of a stream are
    // still on the card: they go to the disk together at its end, and
    // `again` gives the text of the i-th one once more should that fail.
    // `stored` runs when they are on the disk (or kept for a retry).
    virtual void begin_stream(std::function<std::string(std::size_t i)> again) = 0;
    virtual void end_stream(bool select_only_last, std::function<void()> stored) = 0;
    // A printout named after its machine and `time_text`.
    virtual void save_printout(std::string_view text, const std::string& time_text) = 0;
    // A piece of a reconstruction: "D" + `time_text`, never identified.
    virtual void save_reconstruction(std::string_view text, const std::string& time_text) = 0;
    // The next piece saved is the last of a stream that broke off: its name says so.
    virtual void next_incomplete() {}
    // Where the printouts saved from now on come from, for the archive's
    // journal: its source word and a note (UTF-8). A saver that keeps no
    // journal has nothing to do with it.
    virtual void origin(const std::string& /*source*/, const std::string& /*note*/) {}
};

// "2.000": the count with German thousands separators.
std::string german_count(std::size_t n);
// The status line while storing: "Speichere Ausdruck 812 von 2.000 …".
std::string storing_text(std::size_t number, std::size_t total);
// After a cancel: both numbers, and where the rest is.
std::string storing_cancelled_text(std::size_t stored, std::size_t total);
// Asked before the program ends while a stream is being stored.
std::string storing_end_question(std::size_t stored, std::size_t total);
// The status line while the program waits for the stored printouts to be on the disk.
std::string storing_ending_text(std::size_t stored);

class StreamStoring {
  public:
    struct Progress {
        std::size_t stored = 0;                // printouts handed to the saver so far
        std::size_t total = 0;                 // printouts in the stream
        std::size_t position = 0, length = 0;  // bytes of the stream looked at, of all
        bool cancelled = false;
    };
    struct Events {
        std::function<void(const Progress&)> progress;  // after each step
        // Once, when the stored printouts are on the disk (or kept for a retry).
        std::function<void(const Progress&)> finished;
    };

    StreamStoring(Clock& clock, PrintoutSaver& saver);

    // `cut_off`: the line broke off during the stream, so its last piece is incomplete.
    void start(std::string stream, StreamKind kind, std::string time_text, bool select_only_last,
               bool cut_off = false);
    // Stops after the printout being stored; the rest stays unstored.
    void cancel() { cancelled_ = true; }
    bool running() const { return phase_ != Phase::idle; }
    const Progress& progress() const { return progress_; }

    Events events;
    // One step ends after this many printouts or this much time, whichever
    // comes first, so the window answers between steps.
    std::size_t printouts_per_step = 400;
    std::chrono::milliseconds time_per_step{8};
    static constexpr std::size_t count_bytes_per_step = 4 * 1024 * 1024;

  private:
    enum class Phase { idle, counting, storing, syncing, finishing };
    void on_step();
    void count_step();
    void store_step();
    void end_storing();
    void finish();
    std::string again(std::size_t i) const;

    PrintoutSaver& saver_;
    std::unique_ptr<Timer> step_;
    Phase phase_ = Phase::idle;
    std::string stream_;
    StreamKind kind_ = StreamKind::download;
    std::string time_text_;
    bool select_only_last_ = false;
    bool cancelled_ = false;
    bool cut_off_ = false;
    std::unique_ptr<StreamSplitter> split_;
    std::string piece_;
    // Where each stored printout lies in the stream, to split it again.
    std::vector<std::pair<std::size_t, std::size_t>> spans_;
    std::size_t counted_ = 0;
    Progress progress_;
};

}  // namespace velko
