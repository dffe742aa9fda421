#pragma once
// Who writes: the PC's name and this process, so that a lock file left by a
// crashed VELKO on this PC is known at once, and a journal entry says which
// PC made it when several share one archive folder.
#include <cstdint>
#include <string>

namespace velko {

// The PC's network name (UTF-8); "unbekannt" when the system gives none.
std::string host_name();
std::uint64_t process_id();
// False only when this PC surely has no such process.
bool process_running(std::uint64_t pid);

}  // namespace velko
