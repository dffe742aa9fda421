#pragma once
// Deleting a stored printout the way the desktop does: into its trash (the
// freedesktop trash on Linux, the recycle bin on Windows), where a mistaken
// "Löschen" can be undone.
#include <filesystem>
#include <system_error>

namespace velko {

enum class Removal {
    trashed,  // in the trash, to be restored from there
    deleted,  // the folder has no usable trash (some network shares): gone for good
    absent,   // there was no such file
    failed,   // still there; `error` says why
};

Removal move_to_trash_or_delete(const std::filesystem::path& file, std::error_code& error);

}  // namespace velko
