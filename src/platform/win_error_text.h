#pragma once
// The system's words for a Windows error code, in its code page, without
// the line end FormatMessage puts after them; "Fehler N" when it has none.
#include <string>

namespace velko {

std::string windows_error_text(unsigned long code);

}  // namespace velko
