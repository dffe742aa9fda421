#pragma once
// The window's edge, where a std::string becomes a QString and back. Three
// kinds of text travel as std::string; each has its own converters, so that
// every crossing says which kind it converts.
#include <QString>
#include <string>

namespace velko {

// Windows-1252 bytes: printouts, settings, everything the core keeps.
QString to_q(const std::string& cp1252);
std::string from_q(const QString& text);

// A native path as the file system names it (UTF-8 on Linux; on Windows with
// backslashes).
QString from_native_path(const std::string& path);
std::string to_native_path(const QString& path);

// Text the program builds itself in UTF-8: its own messages.
QString from_utf8(const std::string& utf8);

// A message of the system (strerror, std::error_code), in the local encoding.
QString from_system_message(const std::string& message);

}  // namespace velko
