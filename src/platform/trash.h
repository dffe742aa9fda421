#pragma once
// Deleting a stored printout the way the desktop does: into its trash (the
// freedesktop trash on Linux, the recycle bin on Windows), where a mistaken
// "Löschen" can be undone.
#include <filesystem>
#include <system_error>

namespace velko {

enum class Removal {
    trashed,   // in the trash, to be restored from there
    deleted,   // gone for good, as the user agreed
    no_trash,  // still there: no trash takes it (some network shares and drives)
    absent,    // there was no such file
    failed,    // still there; `error` says why
};

// Into the desktop's trash; where the user's data folder that holds the
// freedesktop trash is missing, it is made first, as the desktop would.
// Never deletes: `no_trash` when no trash can take the file.
Removal move_to_trash(const std::filesystem::path& file, std::error_code& error);

// Deleted for good (after the user agreed): `deleted`, `absent` or `failed`.
Removal delete_for_good(const std::filesystem::path& file, std::error_code& error);

}  // namespace velko
