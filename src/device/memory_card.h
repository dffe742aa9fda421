#pragma once
// The memory card in a card reader: which mounted volumes may hold it, and
// how an empty card is made.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/card_volumes.h"
#include "platform/file_writer.h"

namespace velko {

// The card file, both the empty-card template in the start folder and its
// copy on a card.
inline constexpr std::string_view kCardFileName = "TOLVARI1.TLV";

struct CardPreparation {
    enum Outcome { prepared, no_drive, no_template, not_written } outcome = prepared;
    std::string error;  // the system's reason, in its own words and code page
};

// Copies the empty-card template of `start_folder` onto the card in `drive`
// (a volume's root).
[[nodiscard]] CardPreparation prepare_card(FileWriter& files,
                                           const std::filesystem::path& start_folder,
                                           const std::filesystem::path& drive);

}  // namespace velko
