/*
 * Answers the port questions with the system's serial devices and Qt's port information. Both
 * lists are cached for one second, so lookups in a burst share one listing. Every device_for or
 * numbers_above_eight call rebuilds the COM map from the environment and that list.
 */
#include "serial/qt_port_locator.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

#include "platform/qt_text.h"
#include "serial/com_mapping.h"
#include "serial/serial_devices.h"

namespace velko {

const std::vector<std::string>& QtPortLocator::system_ports() {
    // An invalid timer means nothing was listed yet, so the first call always lists.
    if (!listed_.isValid() || listed_.elapsed() > 1000) {
        system_ = list_serial_devices();
        listed_.start();
    }
    return system_;
}

std::vector<std::string> QtPortLocator::com_map() {
    auto env = [](int k) -> std::optional<std::string> {
        QByteArray name = "VELKO_COM" + QByteArray::number(k);
        // Unset and set-but-empty differ: only unset gives nullopt. An empty value becomes an
        // empty device, leaving port n without one.
        if (!qEnvironmentVariableIsSet(name.constData()))
            return std::nullopt;
        return qgetenv(name.constData()).toStdString();
    };
    return assign_com_ports(env, system_ports());
}

std::string QtPortLocator::device_for(int n) {
    const std::vector<std::string> map = com_map();
    // Index 0 and numbers past the map's end give no device.
    if (n < 1 || static_cast<std::size_t>(n) >= map.size())
        return {};
    return map[static_cast<std::size_t>(n)];
}

std::vector<int> QtPortLocator::numbers_above_eight() {
    const std::vector<std::string> map = com_map();
    std::vector<int> numbers;
    for (std::size_t n = kComPorts + 1; n < map.size(); ++n) numbers.push_back(static_cast<int>(n));
    return numbers;
}

}  // namespace velko

namespace velko {

const QList<QSerialPortInfo>& QtPortLocator::port_infos() {
    if (!infos_listed_.isValid() || infos_listed_.elapsed() > 1000) {
        infos_ = QSerialPortInfo::availablePorts();
        infos_listed_.start();
    }
    return infos_;
}

// Qt's port information (from udev); a link (VELKO_COMn) is followed to its device.
PortDetails QtPortLocator::details_for(const std::string& device) {
    PortDetails d;
    d.device = device;
    // canonicalFilePath is empty for a file that does not exist; then only the device name is
    // returned.
    const QString target = QFileInfo(QString::fromStdString(device)).canonicalFilePath();
    if (target.isEmpty())
        return d;
    for (const QSerialPortInfo& info : port_infos()) {
        if (QFileInfo(info.systemLocation()).canonicalFilePath() != target)
            continue;
        d.description = from_q(info.description());
        d.manufacturer = from_q(info.manufacturer());
        d.serial_number = from_q(info.serialNumber());
        if (info.hasVendorIdentifier())
            d.usb_vendor = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            d.usb_product = info.productIdentifier();
        // The first entry with the same resolved path is taken.
        break;
    }
    return d;
}

}  // namespace velko
