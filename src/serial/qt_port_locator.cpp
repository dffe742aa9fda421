#include "serial/qt_port_locator.h"

#include <QByteArray>
#include <QtGlobal>

#include "serial/com_mapping.h"
#include "serial/serial_devices.h"

namespace velko {

const std::vector<std::string>& QtPortLocator::system_ports() {
    if (!listed_.isValid() || listed_.elapsed() > 1000) {
        system_ = list_serial_devices();
        listed_.start();
    }
    return system_;
}

std::string QtPortLocator::device_for(int n) {
    if (n < 1 || n > kComPorts)
        return {};
    auto env = [](int k) -> std::optional<std::string> {
        QByteArray name = "VELKO_COM" + QByteArray::number(k);
        if (!qEnvironmentVariableIsSet(name.constData()))
            return std::nullopt;
        return qgetenv(name.constData()).toStdString();
    };
    return assign_com_ports(env, system_ports())[n];
}

}  // namespace velko
