#pragma once
// What stands between the user and an emptied card: neither the Tolvaris's
// store ("Tolvaris Löschen") nor a card in a card reader (a new card) is
// cleared while printouts VELKO received wait unsaved or a stream is being
// stored, and the question before it says how many of the printouts on it
// are not in the archive, as far as VELKO can know. Texts are Windows-1252.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sha256.h"

namespace velko {

// The printouts of a card's store file, by the fingerprints of their texts.
struct CardCheck {
    bool found = false;    // the card has a store file
    bool readable = true;  // and it could be read
    std::vector<std::string> text_shas;
    std::size_t missing = 0;  // of them, not in the archive
};
// Reads and splits the store file as an import would; `holder` is not asked.
CardCheck read_card_printouts(const std::filesystem::path& card_file,
                              const Fingerprints& fingerprints);

class ClearGuard {
  public:
    struct Parts {
        Clock& clock;
        const Fingerprints& fingerprints;
        // A file of the archive holding a printout of this text; empty: none.
        std::function<std::string(const std::string& text_sha)> holder;
        std::function<std::size_t()> unsaved;  // printouts received and not yet on the disk
        std::function<bool()> storing;         // a stream's printouts are being stored
    };
    struct DeviceVerdict {
        bool known = false;  // a complete download of this device was stored since it was connected
        long long reported = 0;              // printouts the device reports
        long long missing = 0;               // of them, not in the archive
        std::vector<std::string> text_shas;  // of the download
    };

    explicit ClearGuard(Parts parts);
    ~ClearGuard();

    // Why nothing may be cleared now; empty when nothing stands in the way.
    std::string refusal(const std::string& what) const;

    // A download stored every printout the device reported (`reported`),
    // during its `connection`-th connection.
    void download_complete(std::uint64_t connection, long long reported,
                           std::vector<std::string> text_shas);
    DeviceVerdict device_verdict(std::uint64_t connection, long long reported_now) const;

    // Off the window's thread: the card's printouts and which are in the archive.
    void check_card(const std::filesystem::path& card_file, std::function<void(CardCheck)> done);

  private:
    Parts p_;
    std::uint64_t download_connection_ = 0;  // 0: none
    long long download_count_ = 0;
    std::vector<std::string> download_shas_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Said before "Tolvaris Löschen", ahead of its question; empty when every
// printout the device reports is in the archive.
std::string device_clear_warning(const ClearGuard::DeviceVerdict& v);
// For the journal: what was known when the device's store was cleared.
std::string device_clear_note(const ClearGuard::DeviceVerdict& v);
std::string card_clear_note(const CardCheck& c);

}  // namespace velko
