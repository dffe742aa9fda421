#include "device/memory_card.h"

#include "platform/file_io.h"

namespace velko {

std::vector<std::string> card_drives(const std::vector<MountedVolume>& mounted) {
    std::vector<std::string> drives;
    for (const MountedVolume& v : mounted) {
        if (!v.valid || !v.ready || v.read_only)
            continue;
        if (v.root.starts_with("/media/") || v.root.starts_with("/run/media/") ||
            v.root.starts_with("/mnt/"))
            drives.push_back(v.root);
    }
    return drives;
}

bool prepare_card(FileWriter& files, const std::filesystem::path& start_folder,
                  const std::filesystem::path& drive) {
    if (drive.empty())
        return false;
    const auto template_bytes = read_whole_file(start_folder / kCardFileName);
    return template_bytes && files.replace(drive / kCardFileName, *template_bytes).ok;
}

}  // namespace velko
