#pragma once
// Qt wants a private runtime folder (XDG_RUNTIME_DIR) and warns on the
// console when the session has none, as under root or in a plain container.
// VELKO then makes one of its own, as Qt would, but quietly.
#include <string>

namespace velko {

// The folder to use when XDG_RUNTIME_DIR is unset: `base`/velko-runtime-UID,
// a folder of this user with mode 0700 (made so, or made anew under another
// name when one of that name belongs to someone else). Empty on failure.
std::string private_runtime_dir(const std::string& base = "/tmp");

// Sets XDG_RUNTIME_DIR to private_runtime_dir() when it is unset or empty.
void ensure_runtime_dir();

}  // namespace velko
