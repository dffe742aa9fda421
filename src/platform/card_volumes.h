#pragma once
// Which mounted volumes may hold a memory card: the rule behind the card
// drive list on Linux, kept free of Qt so that it can be tested by itself.
#include <string>
#include <vector>

namespace velko {

// A volume the system has mounted, as the drive list sees it.
struct MountedVolume {
    std::string root;
    bool valid = true;
    bool ready = true;
    bool read_only = false;
};

// The roots of the volumes a card reader gives: writable, and mounted for the
// user (under /media/, /run/media/ or /mnt/), in the order given.
std::vector<std::string> card_drives(const std::vector<MountedVolume>& mounted);

}  // namespace velko
