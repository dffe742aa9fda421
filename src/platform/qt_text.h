#pragma once
// The window's edge: Windows-1252 bytes of the core <-> QString.
#include <QString>
#include <string>

namespace velko {

QString to_q(const std::string& cp1252);
std::string from_q(const QString& text);

}  // namespace velko
