/*
 * Keeps the writable, valid and ready volumes whose root lies under the user mount folders, in
 * input order.
 */
#include "platform/card_volumes.h"

namespace velko {

std::vector<std::string> card_drives(const std::vector<MountedVolume>& mounted) {
    std::vector<std::string> drives;
    for (const MountedVolume& v : mounted) {
        if (!v.valid || !v.ready || v.read_only)
            continue;
        // The prefixes end in a slash, so "/media" itself or "/mediax" does not match.
        if (v.root.starts_with("/media/") || v.root.starts_with("/run/media/") ||
            v.root.starts_with("/mnt/"))
            drives.push_back(v.root);
    }
    return drives;
}

}  // namespace velko
