#include "platform/runtime_dir.h"

namespace velko {

// Qt on Windows keeps no runtime folder: there is nothing to make.
std::string private_runtime_dir(const std::string&) {
    return {};
}

void ensure_runtime_dir() {}

}  // namespace velko
