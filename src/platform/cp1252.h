#pragma once
// Windows-1252 <-> UTF-8. The core keeps every text as Windows-1252 bytes; file
// names on Linux and the window's strings are UTF-8/Unicode. Written here
// rather than taken from Qt because the core must not depend on Qt; it is one
// table of 32 code points.
#include <string>
#include <string_view>

namespace velko {

std::string cp1252_to_utf8(std::string_view bytes);
// Characters outside Windows-1252 become '?'. Malformed UTF-8 bytes likewise.
std::string utf8_to_cp1252(std::string_view utf8);
// Whether utf8_to_cp1252 keeps the text: every character has a Windows-1252 byte.
bool cp1252_can_write(std::string_view utf8);

}  // namespace velko
