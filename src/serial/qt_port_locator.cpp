#include "serial/qt_port_locator.h"

#include <QSerialPortInfo>
#include <QtGlobal>

#include "serial/com_mapping.h"

namespace velko {

std::string QtPortLocator::device_for(int n) {
    if (n < 1 || n > kComPorts) return {};
    auto env = [](int k) -> std::optional<std::string> {
        QByteArray name = "VELKO_COM" + QByteArray::number(k);
        if (!qEnvironmentVariableIsSet(name.constData())) return std::nullopt;
        return qgetenv(name.constData()).toStdString();
    };
    std::vector<std::string> system;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        system.push_back(info.systemLocation().toStdString());
    return assign_com_ports(env, std::move(system))[n];
}

}  // namespace velko
