/*
 * Wraps a transport and a port locator as one serial port. The number, settings text and DTR/RTS
 * states live here and outlive each open and close. open asks the locator for the current number's
 * device each time and pushes the stored signal states after a successful open. Reads and writes
 * pass through the traffic log when one is set.
 */
#include "serial/comm_port.h"

#include <algorithm>

#include "serial/com_mapping.h"
#include "serial/port_settings.h"

namespace velko {

bool CommPort::set_port_number(int n) {
    if (n < 1 || n > kHighestComPort)
        return false;
    number_ = n;
    return true;
}

bool CommPort::set_settings(std::string_view settings) {
    auto parsed = parse_settings_string(settings);
    if (!parsed)
        return false;
    // While the port is open, the transport must also take the new settings. A refusal there
    // leaves line_ and the text unchanged.
    if (transport_.is_open() && !transport_.apply(*parsed))
        return false;
    line_ = *parsed;
    settings_text_ = std::string(settings);
    return true;
}

OpenResult CommPort::open() {
    if (transport_.is_open())
        return OpenResult::ok;
    std::string device = locator_.device_for(number_);
    if (device.empty())
        return OpenResult::not_found;
    OpenResult r = transport_.open(device, line_);
    if (r == OpenResult::ok) {
        opened_device_ = device;
        // RTS and DTR set while closed were only kept in rts_ and dtr_, so they are applied now.
        transport_.set_rts(rts_);
        transport_.set_dtr(dtr_);
    }
    return r;
}

void CommPort::close() {
    if (transport_.is_open())
        transport_.close();
}

void CommPort::set_dtr(bool on) {
    dtr_ = on;
    if (transport_.is_open())
        transport_.set_dtr(on);
}

void CommPort::set_rts(bool on) {
    rts_ = on;
    if (transport_.is_open())
        transport_.set_rts(on);
}

std::string CommPort::read_all() {
    if (!transport_.is_open())
        return {};
    std::string got = transport_.read_all();
    if (traffic_)
        traffic_->record(TrafficDirection::received, got);
    return got;
}

PortWrite CommPort::write(std::string_view bytes) {
    if (!transport_.is_open())
        return {0, "Der Anschluss ist nicht offen."};
    PortWrite r = transport_.write(bytes);
    if (r.ok() && r.written < bytes.size())
        r.error = "Nur " + std::to_string(r.written) + " von " + std::to_string(bytes.size()) +
                  " Bytes gesendet.";
    if (traffic_) {
        // min keeps the slice inside bytes should the transport report more written than it was
        // given.
        traffic_->record(TrafficDirection::sent,
                         bytes.substr(0, std::min(r.written, bytes.size())));
        if (!r.ok())
            traffic_->record_failure(bytes.size(), r.written, r.error);
    }
    return r;
}

}  // namespace velko
