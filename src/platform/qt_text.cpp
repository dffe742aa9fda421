#include "platform/qt_text.h"

#include <QDir>

#include "platform/cp1252.h"
#include "platform/file_io.h"

namespace velko {

QString to_q(const std::string& cp1252) {
    return QString::fromStdString(cp1252_to_utf8(cp1252));
}

std::string from_q(const QString& text) {
    return utf8_to_cp1252(text.toStdString());
}

QString from_native_path(const std::string& path) {
    return QString::fromStdString(path);
}

std::string to_native_path(const QString& path) {
    // Qt's paths use "/" on Windows too; its own file calls take both, but the
    // folder the settings keep is written as Windows writes it.
    return QDir::toNativeSeparators(path).toStdString();
}

std::filesystem::path path_from_q(const QString& path) {
    return path_from_utf8(path.toStdString());
}

QString from_utf8(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString from_system_message(const std::string& message) {
    return QString::fromLocal8Bit(message);
}

}  // namespace velko
