#include "device/memory_card.h"

#include "platform/file_io.h"

namespace velko {

bool prepare_card(FileWriter& files, const std::filesystem::path& start_folder,
                  const std::filesystem::path& drive) {
    if (drive.empty())
        return false;
    const auto template_bytes = read_whole_file(start_folder / kCardFileName);
    return template_bytes && files.replace(drive / kCardFileName, *template_bytes).ok;
}

}  // namespace velko
