/*
 * Copies the empty-card template from the start folder onto a card volume, and reports which step
 * failed together with the system's reason.
 */
#include "device/memory_card.h"

#include "platform/file_io.h"

namespace velko {

CardPreparation prepare_card(FileWriter& files, const std::filesystem::path& start_folder,
                             const std::filesystem::path& drive) {
    // An empty drive path stops here, before any file is read.
    if (drive.empty())
        return {CardPreparation::no_drive, {}};
    std::string error;
    const auto template_bytes = read_whole_file(start_folder / kCardFileName, error);
    if (!template_bytes)
        return {CardPreparation::no_template, error};
    const WriteResult r = files.replace(drive / kCardFileName, *template_bytes);
    if (!r.ok)
        return {CardPreparation::not_written, r.error};
    // A default CardPreparation is `prepared` with an empty error.
    return {};
}

}  // namespace velko
