#pragma once
// What the simulators' command-line programs share: stopping on a signal,
// reading numbers from options, writing a result file.
#include <string>

namespace velko::sim {

class PtyRunner;

// SIGINT, SIGTERM and SIGHUP end the runner's loop; SIGUSR1 asks the machine
// behind it for a printout. Both only wake the loop: it does the work.
void install_stop_and_print_signals(PtyRunner& runner);

// A whole non-negative number or decimal, and nothing after it.
bool to_number(const char* s, double& out);

// Writes bytes to path, replacing it; says on stderr when it cannot.
bool write_result_file(const char* program, const std::string& path, const std::string& bytes);

// " (link PATH)" when the runner made a link, else "".
std::string link_note(const std::string& link);

}  // namespace velko::sim
