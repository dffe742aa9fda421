/*
 * Stores a stream's printouts in timer steps. A first pass counts them in 4 MiB slices. A second
 * pass splits the stream and hands each printout to the saver within a time and count budget,
 * recording its span. The saver's end_stream then moves the files to disk, and a last tick
 * releases the stream and reports `finished`. The phase decides what each tick does, and a cancel
 * takes effect at step boundaries.
 */
#include "device/stream_storing.h"

namespace velko {

std::string german_count(std::size_t n) {
    std::string digits = std::to_string(n);
    // Dots go in every three digits from the right; an insert leaves the positions to its left
    // unchanged, so 1234567 becomes "1.234.567".
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ".");
    return digits;
}

std::string storing_text(std::size_t number, std::size_t total) {
    return "Speichere Ausdruck " + german_count(number) + " von " + german_count(total) + " \x85";
}

std::string storing_cancelled_text(std::size_t stored, std::size_t total) {
    return "Speichern abgebrochen: " + german_count(stored) + " von " + german_count(total) +
           " Ausdrucken gespeichert, die \xFC"
           "brigen sind noch auf der Karte.";
}

std::string storing_end_question(std::size_t stored, std::size_t total) {
    // A zero total leaves out the count; the total is only set once counting ends.
    const std::string so_far =
        total > 0 ? " (" + german_count(stored) + " von " + german_count(total) + " gespeichert)"
                  : std::string();
    return "VELKO speichert noch die Ausdrucke von der Karte" + so_far +
           ". Wenn Sie jetzt beenden, h\xF6rt VELKO nach dem Ausdruck auf, der "
           "gerade gespeichert wird, und schreibt die gespeicherten sicher auf den "
           "Datentr\xE4ger; die \xFC"
           "brigen bleiben auf der Karte.\n\nTrotzdem beenden?";
}

std::string storing_ending_text(std::size_t stored) {
    // With nothing stored there is nothing to wait for, so the shorter text is used.
    if (stored == 0)
        return "VELKO wird beendet \x85";
    return "VELKO wird beendet, sobald die " + german_count(stored) +
           " gespeicherten Ausdrucke sicher auf dem Datentr\xE4ger sind \x85";
}

StreamStoring::StreamStoring(Clock& clock, PrintoutSaver& saver)
    : saver_(saver), step_(clock.make_timer(1, [this] { on_step(); })) {}

void StreamStoring::start(std::string stream, StreamKind kind, std::string time_text,
                          bool select_only_last, bool cut_off) {
    cut_off_ = cut_off;
    stream_ = std::move(stream);
    kind_ = kind;
    time_text_ = std::move(time_text);
    select_only_last_ = select_only_last;
    cancelled_ = false;
    spans_.clear();
    counted_ = 0;
    progress_ = {};
    progress_.length = stream_.size();
    // The splitter is built on the member, so the stream must be moved in first.
    split_ = std::make_unique<StreamSplitter>(stream_, kind_);
    phase_ = Phase::counting;
    step_->start();
}

// In the syncing phase the saver is awaited, and in the idle phase nothing runs, so ticks in those
// phases do nothing.
void StreamStoring::on_step() {
    if (phase_ == Phase::counting)
        count_step();
    else if (phase_ == Phase::storing)
        store_step();
    else if (phase_ == Phase::finishing)
        finish();
}

// The total comes first, for the status line; counting a whole card takes a
// few steps of its own.
void StreamStoring::count_step() {
    // A cancel during counting comes before begin_stream, so end_storing finishes at once.
    if (cancelled_) {
        end_storing();
        return;
    }
    const std::size_t stop = split_->position() + count_bytes_per_step;
    // Each tick scans at most count_bytes_per_step bytes; it passes no piece and counts only the
    // completed printouts.
    while (!split_->at_end() && split_->position() < stop)
        if (split_->next(nullptr, stop - split_->position()))
            ++counted_;
    if (!split_->at_end())
        return;
    // Known only now: a question asked meanwhile does not give half a count.
    progress_.total = counted_;
    // Storing splits the stream again from its start with a fresh splitter.
    split_ = std::make_unique<StreamSplitter>(stream_, kind_);
    spans_.reserve(progress_.total);
    saver_.begin_stream([this](std::size_t i) { return again(i); });
    phase_ = Phase::storing;
    if (events.progress)
        events.progress(progress_);
}

void StreamStoring::store_step() {
    using Steady = std::chrono::steady_clock;
    const auto until = Steady::now() + time_per_step;
    std::size_t n = 0;
    while (!cancelled_ && !split_->at_end() && n < printouts_per_step && Steady::now() < until) {
        // A false return means no printout was completed yet, so the loop goes on.
        if (!split_->next(&piece_, 1024 * 1024))
            continue;
        spans_.emplace_back(split_->piece_begin(), split_->piece_end());
        // When the line broke off, the last piece is flagged before it is saved: with a total of
        // 5, the piece handled while stored is 4.
        if (cut_off_ && progress_.stored + 1 == progress_.total)
            saver_.next_incomplete();
        if (kind_ == StreamKind::reconstruction)
            saver_.save_reconstruction(piece_, time_text_);
        else
            saver_.save_printout(piece_, time_text_);
        piece_.clear();
        ++progress_.stored;
        ++n;
    }
    progress_.position = split_->position();
    if (events.progress)
        events.progress(progress_);
    if (cancelled_ || split_->at_end())
        end_storing();
}

void StreamStoring::end_storing() {
    step_->stop();
    progress_.cancelled = cancelled_;
    // Only a stream whose storing began has called begin_stream and needs end_stream; a cancelled
    // count finishes directly.
    const bool began = phase_ == Phase::storing;
    phase_ = Phase::syncing;
    if (!began) {
        finish();
        return;
    }
    // The list has just taken the stream's names; what is left comes in a
    // step of its own.
    saver_.end_stream(select_only_last_, [this] {
        // finish then runs on a later tick, not inside the saver's callback.
        phase_ = Phase::finishing;
        step_->start();
    });
}

void StreamStoring::finish() {
    step_->stop();
    phase_ = Phase::idle;
    split_.reset();
    // Swapping with empty objects frees the memory of the stream and the spans, not just their
    // contents. Afterwards, again returns empty strings.
    std::string().swap(stream_);
    std::vector<std::pair<std::size_t, std::size_t>>().swap(spans_);
    if (events.finished)
        events.finished(progress_);
}

// Only asked before `finished`, while the stream is still here.
std::string StreamStoring::again(std::size_t i) const {
    if (i >= spans_.size())
        return {};
    // The splitter is limited to the recorded span and runs until it yields the piece or reaches
    // its end.
    StreamSplitter split(stream_, kind_, spans_[i].first, spans_[i].second);
    std::string piece;
    while (!split.at_end() && !split.next(&piece)) {
    }
    return piece;
}

}  // namespace velko
