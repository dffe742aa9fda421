#include "platform/qt_text.h"

#include "platform/cp1252.h"

namespace velko {

QString to_q(const std::string& cp1252) {
    return QString::fromStdString(cp1252_to_utf8(cp1252));
}

std::string from_q(const QString& text) {
    return utf8_to_cp1252(text.toStdString());
}

}  // namespace velko
