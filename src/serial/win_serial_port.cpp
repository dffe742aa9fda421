#include "serial/win_serial_port.h"

#include <QMetaObject>

namespace velko {

OpenResult WinSerialPort::open(const std::string& device, const LineSettings& s) {
    close();
    lost_ = false;
    // One queued call for any number of arrivals before it runs.
    auto on_data = [this] {
        if (!readable_pending_.exchange(true))
            QMetaObject::invokeMethod(
                &context_, [this] { readable(); }, Qt::QueuedConnection);
    };
    auto on_lost = [this] {
        lost_ = true;
        QMetaObject::invokeMethod(
            &context_, [this] { gone(); }, Qt::QueuedConnection);
    };
    return comm_.open(device, s, on_data, on_lost);
}

void WinSerialPort::close() {
    comm_.close();
    readable_pending_ = false;
}

void WinSerialPort::readable() {
    readable_pending_ = false;
    if (comm_.is_open() && on_readable_)
        on_readable_();
}

void WinSerialPort::gone() {
    // Only a port that was not closed on purpose in the meantime.
    if (!comm_.is_open() || !lost_)
        return;
    comm_.close();
    if (on_lost_)
        on_lost_();
}

std::string WinSerialPort::read_all() {
    return is_open() ? comm_.take() : std::string();
}

PortWrite WinSerialPort::write(std::string_view bytes) {
    if (!is_open())
        return {0, "Der Anschluss ist nicht offen."};
    return comm_.write(bytes);
}

}  // namespace velko
