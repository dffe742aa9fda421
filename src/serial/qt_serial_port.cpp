/*
 * Adapts a QSerialPort to SerialPort and closes it as soon as its device is gone. readyRead feeds
 * on_readable_. errorOccurred, read_all and write all pass a lost device to close_lost, which
 * closes the port and posts one on_lost_ notice to the event loop. device_ keeps the opened name
 * so line_is_gone can check that the device file still exists.
 */
#include "serial/qt_serial_port.h"

#include <poll.h>
#include <unistd.h>

#include <QFileInfo>

namespace velko {

// The readyRead handler looks up on_readable_ on each signal, so the callback may be set after
// construction.
QtSerialPort::QtSerialPort() {
    QObject::connect(&port_, &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError e) { on_error(e); });
    QObject::connect(&port_, &QSerialPort::readyRead, [this] {
        if (on_readable_)
            on_readable_();
    });
}

QtSerialPort::~QtSerialPort() {
    close();
}

// A write error alone keeps the port open; the port closes only when line_is_gone confirms the
// device left.
void QtSerialPort::on_error(QSerialPort::SerialPortError e) {
    // A vanished device reports read errors endlessly while staying open.
    if (e == QSerialPort::ReadError || e == QSerialPort::ResourceError) {
        close_lost();
    } else if (e == QSerialPort::WriteError && line_is_gone()) {
        close_lost();
    }
}

void QtSerialPort::close_lost() {
    if (!port_.isOpen())
        return;
    close();
    // A notice already queued covers this loss too.
    if (lost_pending_)
        return;
    lost_pending_ = true;
    // The notice runs later from the event loop. If open() reopened the port in the meantime, the
    // isOpen check drops the notice.
    QMetaObject::invokeMethod(
        &port_,
        [this] {
            lost_pending_ = false;
            if (!port_.isOpen() && on_lost_)
                on_lost_();
        },
        Qt::QueuedConnection);
}

OpenResult QtSerialPort::open(const std::string& device, const LineSettings& s) {
    close();
    device_ = QString::fromStdString(device);
    port_.setPortName(device_);
    if (!port_.open(QIODevice::ReadWrite)) {
        switch (port_.error()) {
            case QSerialPort::DeviceNotFoundError:
                return OpenResult::not_found;
            // access() with the user's own rights tells the two cases apart: lacking read or write
            // permission means denied, otherwise the port counts as in use.
            case QSerialPort::PermissionError:
                // Qt says the same for a port another program holds.
                return ::access(device.c_str(), R_OK | W_OK) != 0 ? OpenResult::denied
                                                                  : OpenResult::in_use;
            default:
                return OpenResult::failed;
        }
    }
    port_.setFlowControl(QSerialPort::NoFlowControl);
    // Pseudo-terminals refuse some line settings; the port is usable all the same.
    apply(s);
    port_.clearError();
    return OpenResult::ok;
}

void QtSerialPort::close() {
    if (port_.isOpen())
        port_.close();
}

bool QtSerialPort::apply(const LineSettings& s) {
    if (!port_.isOpen())
        return false;
    // The result reflects only the baud rate; the other settings are applied without checking.
    bool ok = port_.setBaudRate(s.baud);
    port_.setDataBits(static_cast<QSerialPort::DataBits>(s.data_bits));
    switch (s.parity) {
        case 'E':
            port_.setParity(QSerialPort::EvenParity);
            break;
        case 'O':
            port_.setParity(QSerialPort::OddParity);
            break;
        case 'M':
            port_.setParity(QSerialPort::MarkParity);
            break;
        case 'S':
            port_.setParity(QSerialPort::SpaceParity);
            break;
        default:
            port_.setParity(QSerialPort::NoParity);
    }
    // Any count but 2, such as 1, gives one stop bit.
    port_.setStopBits(s.stop_bits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    return ok;
}

void QtSerialPort::set_dtr(bool on) {
    if (port_.isOpen())
        port_.setDataTerminalReady(on);
}

void QtSerialPort::set_rts(bool on) {
    if (port_.isOpen())
        port_.setRequestToSend(on);
}

bool QtSerialPort::dsr() const {
    if (!port_.isOpen())
        return false;
    return const_cast<QSerialPort&>(port_).pinoutSignals() & QSerialPort::DataSetReadySignal;
}

bool QtSerialPort::cd() const {
    if (!port_.isOpen())
        return false;
    return const_cast<QSerialPort&>(port_).pinoutSignals() & QSerialPort::DataCarrierDetectSignal;
}

bool QtSerialPort::line_is_gone() {
    if (!port_.isOpen())
        return true;
    if (!QFileInfo::exists(device_))
        return true;
    pollfd p{static_cast<int>(port_.handle()), POLLIN, 0};
    // A zero timeout reads only the current state. Pending input alone is no loss; only hang-up,
    // error or an invalid handle is.
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return true;
    return false;
}

std::string QtSerialPort::read_all() {
    if (!port_.isOpen())
        return {};
    QByteArray got = port_.readAll();
    // An empty read on a live line just means nothing came.
    if (got.isEmpty() && line_is_gone()) {
        close_lost();
        return {};
    }
    return got.toStdString();
}

PortWrite QtSerialPort::write(std::string_view bytes) {
    if (!port_.isOpen())
        return {0, "Der Anschluss ist nicht offen."};
    const qint64 n = port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    PortWrite r{n > 0 ? static_cast<std::size_t>(n) : 0, {}};
    // A short write or a failed flush yields an error text; the port closes only if the device is
    // gone.
    if (n != static_cast<qint64>(bytes.size()) || !port_.flush()) {
        r.error = port_.errorString().toLocal8Bit().toStdString();
        if (r.error.empty())
            r.error = "Schreibfehler";
        if (port_.isOpen() && line_is_gone())
            close_lost();
    }
    return r;
}

}  // namespace velko
