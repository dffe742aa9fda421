#pragma once
// What the user is told about the port in words (Windows-1252): a port that
// exists but cannot be opened (once per device file and run), an unplug, a
// reopen, and the details the system reports about a port.
#include <set>
#include <string>

#include "serial/serial_port.h"

namespace velko {

// The group that owns a device file ("dialout"); empty when unknown.
std::string device_group(const std::string& device);

// "COM 1 (/dev/ttyUSB0) ..." for a refusal; `group` names the device's group.
std::string refusal_text(int com, const std::string& device, OpenResult why,
                         const std::string& group);
std::string lost_text(int com, const std::string& device);
// A lost port that is not opened again by itself: the user chooses it anew.
std::string disconnected_text(int com);
std::string reopened_text(int com, const std::string& device);
// The tip of a port list entry: the device file and what the system says.
std::string port_details_text(const PortDetails& d);

class PortNotices {
  public:
    // The message for a refusal the user has not yet been told about for this
    // device file in this run; empty otherwise (and for other results).
    std::string refusal(int com, const std::string& device, OpenResult why);

  private:
    std::set<std::string> told_;
};

}  // namespace velko
