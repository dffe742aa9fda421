#pragma once
// Printouts from the Tolvaris: the download of its store file ("d"), the
// reconstruction of the whole card ("s002"), the read-out of a gaming machine
// through the device ("a", START in device mode), and the card's store file
// from a card reader. A transfer is started as a job on the link; the stream
// then comes in through the receive path, which hands it here after 2 s of
// silence; each printout is saved through the printout store.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "device/device_jobs.h"
#include "device/device_link.h"
#include "device/device_settings.h"
#include "device/device_state.h"
#include "device/device_status.h"
#include "device/device_streams.h"
#include "device/device_view.h"
#include "device/stream_storing.h"
#include "platform/clock.h"
#include "readout/receive_path.h"

namespace velko {

class DeviceTransfers {
  public:
    struct Parts {
        Clock& clock;
        DeviceLink& link;
        DeviceJobs& jobs;
        DeviceStatus& status;
        DeviceSettings& settings;
        DeviceState& state;
        DeviceView& view;
        ReceivePath& receive;
        PrintoutSaver& saver;
        std::function<std::string()> local_time_text;  // "yyyymmdd_hhmmss"
    };
    explicit DeviceTransfers(Parts parts);

    // "Ausdrucke vom Tolvaris auslesen", or its cancel while one runs.
    void download_click();
    // "Datenrekonstruktion", or its cancel while one runs.
    void reconstruction_click();
    // START in device mode: the device is given the key code and options
    // (`code_bilden` builds them: key code, option letters), reads the gaming
    // machine and forwards its printouts; `started` runs once "a" has gone out.
    void direct_readout(std::function<std::pair<std::string, std::string>()> code_bilden,
                        std::function<void()> started);
    // "Tolvaris Löschen" after the user's yes: "l001", then the status;
    // `sent` runs once the device has taken the command, `finished` with how
    // the whole of it ended.
    void delete_printouts(std::function<void()> sent = nullptr, Finished finished = nullptr);
    // A card file read from a card reader: routed at once, as a stream.
    // `path` (UTF-8) is the file, for the journal.
    void import_card(CardFile card, std::string path = {});

    bool download_running() const { return download_running_; }
    bool reconstruction_running() const { return reconstruction_running_; }
    // The printouts of a stream are being stored; the card may not be
    // cleared before this is over.
    bool storing() const { return storing_.running(); }
    // While a download or a reconstruction comes, the status line's words:
    // "Empfange Daten: 157.121 von 2.048.000 Zeichen, noch etwa 2 min 05 s";
    // empty when the device gave no size for it.
    std::string receiving_text(std::size_t received) const;
    // Stops the storing after the printout being stored; what was stored stays.
    void cancel_storing() { storing_.cancel(); }
    const StreamStoring::Progress& storing_progress() const { return storing_.progress(); }
    // The program is to end while a stream is stored: the storing stops after
    // the printout being stored (or, with `stop` false, stores all it holds),
    // what was stored goes to the disk and is listed, and then `then` runs
    // (the end once more).
    void end_after_storing(std::function<void()> then, bool stop = true);
    bool ending_after_storing() const { return static_cast<bool>(after_storing_); }
    // The program ends: the progress stops.
    void stop();

    // Bound to the receive path.
    void transfer_ended();
    void route(TransferCommand command, std::string text, bool from_card = false);
    void card_check(TransferCommand command);
    void transfer_finished();

    std::unique_ptr<Timer> Timer5;  // progress, 500 ms, while a transfer runs
    // A download from the device stored every printout it reported.
    std::function<void()> download_complete;
    // A stream's printouts are stored (or the storing was cancelled).
    std::function<void()> stream_stored;
    // The same for the end's question about the storing: it is over.
    std::function<void()> storing_over;

  private:
    double stream_total() const;  // what the device said the stream holds; 0: unknown
    std::string stream_time_left(double received, double total) const;
    void start_stream(TransferCommand command, std::function<void()> done);
    void route_readout(std::string text, bool from_card);
    void route_stream(TransferCommand command, std::string text, bool from_card);
    // Splits and saves; when the line broke off, the last piece is saved as incomplete.
    int save_pieces(std::string_view text, StreamKind kind,
                    const std::function<void(std::string_view)>& save);
    void store_stream(std::string text, StreamKind kind, const std::string& time_text);
    void on_storing_progress(const StreamStoring::Progress& p);
    void on_stream_stored(const StreamStoring::Progress& p);
    void on_progress_tick();
    void set_download_running(bool on);
    void set_reconstruction_running(bool on);

    Parts p_;
    StreamStoring storing_;
    TransferCommand storing_command_ = TransferCommand::none;  // read-out only from a card
    std::string card_path_;                                    // the card file being imported
    bool storing_from_card_ = false;
    std::function<void()> after_storing_;
    bool stopping_for_end_ = false;
    bool download_running_ = false;
    bool reconstruction_running_ = false;
    std::int64_t stream_started_ms_ = 0;
};

}  // namespace velko
