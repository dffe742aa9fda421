#pragma once
// The one place where printout files are created. A new file never replaces
// another, and a printout the folder refuses (read-only, full disk) is never
// dropped: it is kept in memory, retried every ten seconds, and can be saved
// elsewhere; it is given up only when the user says so at the end.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_record.h"
#include "archive/printout_origin.h"
#include "platform/clock.h"
#include "platform/file_writer.h"

namespace velko {

// The window answers these with dialogs.
class RescueQuestions {
  public:
    virtual ~RescueQuestions() = default;
    // A path (UTF-8) for the kept printout `name` (Windows-1252); empty: the user cancelled.
    virtual std::string where_to_save(const std::string& name) = 0;
    // True: end anyway and lose the `count` printouts still kept.
    virtual bool lose(std::size_t count) = 0;
    // The chosen path could not be written; the lose question follows.
    virtual void could_not_save(const std::string& /*path*/, const std::string& /*error*/) {}
};

class PrintoutStore {
  public:
    // "_01".."_99","_00" counters after the stem, or "_0001".."_9999","_0000".
    enum class Naming { printout, reconstruction };

    struct Kept {
        std::uint64_t id;
        std::string name;   // the name it was to be written as (Windows-1252, with ".txt")
        std::string bytes;  // in stored form
        // Where the retry starts counting again, so a name taken meanwhile
        // gives the next counter of the same stem.
        std::string wanted_name;
        Naming naming = Naming::printout;
        PrintoutOrigin origin;
        // The file a failed sync left in the folder with these bytes
        // (Windows-1252); empty: none. The retry makes that file durable
        // instead of writing a second one.
        std::string in_folder;
    };

    struct Events {
        std::function<void(const std::string& name)> stored;  // written, outside a batch
        // Once at end_batch(): every name written during the batch, in order.
        std::function<void(std::vector<std::string> names)> batch_stored;
        std::function<void(const std::string& name)> rescued;  // a kept printout written by a retry
        std::function<void(const Kept& kept, const std::string& error)> kept;
        std::function<void(std::size_t count)> unsaved_changed;
    };

    static constexpr int retry_interval_ms = 10000;
    // A batch's files go into the record this many per step, a step per
    // millisecond tick: a whole card's 21,000 entries in one step held the
    // window for 0.15 s.
    static constexpr std::size_t records_per_step = 2048;
    // Names tried for one printout before it is kept with an error.
    static constexpr int max_name_attempts = 1000;

    PrintoutStore(Clock& clock, FileWriter& files, std::filesystem::path folder);
    ~PrintoutStore();
    PrintoutStore(const PrintoutStore&) = delete;
    PrintoutStore& operator=(const PrintoutStore&) = delete;

    // The archive folder; the window knows it only once it is loaded.
    void set_folder(std::filesystem::path folder) { folder_ = std::move(folder); }
    // Where every file written, and every printout saved elsewhere or given
    // up, is recorded; none: nothing is.
    void set_record(ArchiveRecord* record) { record_ = record; }

    bool store_scrambled = true;  // new files in scrambled form, or plain
    Events events;

    // Writes `text` in stored form as a new file `wanted_name` (Windows-1252,
    // with ".txt") or, when that is taken, under the next free counter name of
    // its stem. Returns the name written; empty when the printout was kept.
    std::string store(const std::string& wanted_name, std::string_view text,
                      Naming naming = Naming::printout, const PrintoutOrigin& origin = {});
    // The file of the archive that already held the text of the printout
    // stored last (outside a batch), empty when none; and how many of the
    // last batch's printouts were such copies.
    const std::string& last_copy_of() const { return last_copy_of_; }
    std::size_t batch_copies() const { return batch_copies_; }

    // The text of the `index`-th printout stored in a batch (from 0), once
    // more: what a failed sync of the batch keeps instead of its files.
    using Again = std::function<std::string(std::size_t index)>;

    // Between these, `stored` is held back and `batch_stored` comes once at the end.
    // With `again`, the files are written without waiting for the disk and
    // end_batch puts them there together, off the window's thread; should
    // that fail, their printouts are kept as if the folder had refused them.
    void begin_batch(Again again = nullptr);
    // `done` runs after `batch_stored`, when the batch is on the disk (or
    // kept) and in the record. Batches end in the order they ended here.
    void end_batch(std::function<void()> done = nullptr);

    // The user renamed or deleted a file of the folder (Windows-1252 names):
    // a kept printout whose file it is follows it, or is given up with it.
    void file_renamed(const std::string& from, const std::string& to);
    void file_removed(const std::string& name);

    const std::deque<Kept>& unsaved() const { return unsaved_; }
    // Retries every kept printout, oldest first; the timer does this by
    // itself while something is kept.
    void retry_unsaved();
    // Writes a kept printout to a path the user chose (replacing a file there,
    // as the save dialog has confirmed); on success it is no longer kept.
    WriteResult save_elsewhere(std::uint64_t id, const std::filesystem::path& path);
    // Before the program ends: retries, then asks where to save each kept
    // printout; when the user cancels, whether to lose all that are left.
    // False: something is still kept and the program must not end.
    bool resolve_before_end(RescueQuestions& ask);

  private:
    struct Written {
        std::string name;   // empty: not written
        std::string tried;  // the last name tried
        std::string error;
    };
    struct Pending {
        std::string name;
        std::string wanted_name;
        Naming naming;
        std::size_t index;
        PrintoutFingerprint fingerprint;
        PrintoutOrigin origin;
    };
    // A batch on its way to the record, then to `batch_stored` and `done`.
    struct Recording {
        std::vector<Pending> pending;  // to be recorded, from `next` on
        std::size_t next = 0;
        std::vector<std::string> names;
        std::size_t copies = 0;  // files of the batch that hold a printout the archive had
        std::string time;        // the batch's entries share the time of its first
        std::function<void()> done;
    };
    Written write_new(const std::string& wanted_name, const std::string& bytes, Naming naming,
                      bool pending = false);
    // A kept printout written again: in the place of the file it left, else anew.
    Written write_kept(const Kept& k);
    void batch_synced(Recording job, std::vector<Pending> pending, const DurableResult& r,
                      const Again& again);
    void record_step();
    int batch_start(const std::string& stem) const;
    void batch_taken(Naming naming, const std::string& stem, int counter);
    std::filesystem::path path_of(const std::string& name) const;
    void keep(Kept k, const std::string& error);
    // A file written: into the record, which says whether it is a copy.
    std::string recorded(const std::string& name, const PrintoutFingerprint& fp,
                         const PrintoutOrigin& origin);
    PrintoutFingerprint fingerprint_of(const Kept& k) const;
    std::deque<Kept>::iterator find_kept(std::uint64_t id);
    bool forget(std::uint64_t id);
    void queue_changed();

    Clock& clock_;
    FileWriter& files_;
    std::filesystem::path folder_;
    ArchiveRecord* record_ = nullptr;
    std::string last_copy_of_;
    std::size_t batch_copies_ = 0;
    std::unique_ptr<Timer> retry_timer_;
    std::deque<Kept> unsaved_;
    std::uint64_t next_id_ = 1;
    int batch_depth_ = 0;
    std::vector<std::string> batch_names_;
    // During a batch, per stem: the reconstruction counter the name search
    // starts at, as every name before it was written or found taken. A whole
    // card's printouts share one stem; testing all names before each one
    // again made saving a card take time in the square of its printouts.
    std::map<std::string, int> batch_next_;
    Again again_;                  // set: the batch is synced together at its end
    std::size_t batch_calls_ = 0;  // store() calls in the batch so far
    std::vector<Pending> pending_;
    std::vector<std::filesystem::path> pending_paths_;  // of pending_, in its order
    std::deque<Recording> recordings_;
    std::unique_ptr<Timer> record_timer_;
    bool retrying_ = false;
    // A sync that ends after the store is gone finds nothing to tell.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velko
