#pragma once
// The rules that turn the texts of the port and speed boxes into a port
// number and line settings.
#include <optional>
#include <string>
#include <string_view>

#include "serial/serial_port.h"

namespace velko {

// The numeric value of the last character, 0 when it is no digit ("COM 12" gives 2).
int comport_from_text(std::string_view combo_text);

// "110" gives 7 data bits; every speed no parity and one stop bit.
std::string settings_string_for(std::string_view baudrate);

// Parses "9600,N,8,1" the way the serial component does; nullopt when it refuses it.
std::optional<LineSettings> parse_settings_string(std::string_view s);

// The option boxes and the key-code box are usable only at these speeds.
inline bool readout_boxes_enabled(std::string_view baudrate) {
    return baudrate == "9600" || baudrate == "115200";
}

}  // namespace velko
