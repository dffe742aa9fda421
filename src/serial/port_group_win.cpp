#include "serial/port_notices.h"

namespace velko {

// A COM port has no owning group on Windows; a port held elsewhere is
// reported as busy, never as forbidden.
std::string device_group(const std::string&) {
    return {};
}

}  // namespace velko
