#pragma once
// The rules that turn the texts of the port and speed boxes into a port
// number and line settings.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "serial/serial_port.h"

namespace velko {

// What a read-out at the chosen speed does: each speed has its protocol.
enum class ProtocolMode {
    listen,  // 110: the machine sends by itself, 7 data bits
    dialog,  // 4800: a text dialog, then an acknowledged printout
    frame,   // 9600: the command frame with the read-out code
    device,  // 115200: the Tolvaris
    other,   // any other speed typed into the box: nothing is sent
};

ProtocolMode protocol_mode(std::string_view baudrate);
// The speed box's text for a mode; empty for `other`.
std::string_view speed_text(ProtocolMode mode);

// The numeric value of the last character, 0 when it is no digit ("COM 12" gives 2).
int comport_from_text(std::string_view combo_text);
// The same, except that the entry of a listed port above COM 8 ("COM 12" while
// `listed_above` holds 12) gives its whole number; typed texts of ports not
// listed keep the rule above.
int comport_from_text(std::string_view combo_text, const std::vector<int>& listed_above);

// Listening (110) takes 7 data bits; every speed no parity and one stop bit.
std::string settings_string_for(std::string_view baudrate);

// Parses "9600,N,8,1" the way the serial component does; nullopt when it refuses it.
std::optional<LineSettings> parse_settings_string(std::string_view s);

// The option boxes and the key-code box are usable only at these speeds.
inline bool readout_boxes_enabled(std::string_view baudrate) {
    const ProtocolMode mode = protocol_mode(baudrate);
    return mode == ProtocolMode::frame || mode == ProtocolMode::device;
}

}  // namespace velko
