#pragma once
// What the program sends to a gaming machine's read-out adapter.
#include <string>
#include <string_view>

namespace velko {

// Every character that is not a digit becomes "0"; the length stays.
std::string nur_ziffern(std::string_view text);

// ESC "S" key code, option field, blanks up to offset 18, LF. A longer key
// code is sent whole.
std::string command_frame(std::string_view key_code, std::string_view options);

// The answer to SOH: a blank, "S", key code and option field; no line end.
std::string soh_reply(std::string_view key_code, std::string_view options);

// The fixed text dialog at 4800 baud, sent one character at a time.
inline constexpr std::string_view kDialog4800 = "OK\rOK\r*ZEIT*:19720514081530\rOK\rEINSAT\r";

// The machine's end of the 4800 dialog.
inline constexpr std::string_view kDialogEndMarker = "EINSAT\r\x11";

inline constexpr char ENQ = 0x05;
inline constexpr char SOH = 0x01;
inline constexpr char SYN = 0x16;

}  // namespace velko
