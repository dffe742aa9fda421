#pragma once
// The serial component of the window: a port number, a settings string, DTR
// and RTS that persist across open and close, and a transport behind it.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "serial/serial_port.h"
#include "serial/traffic_log.h"

namespace velko {

class CommPort {
  public:
    CommPort(SerialPort& transport, PortLocator& locator)
        : transport_(transport), locator_(locator) {}

    // Refused (false) outside 1 to 255; the previous number stays.
    bool set_port_number(int n);
    int port_number() const { return number_; }
    // Refused (false) when the component cannot use it; the previous settings stay.
    bool set_settings(std::string_view settings);
    const std::string& settings() const { return settings_text_; }
    LineSettings line_settings() const { return line_; }

    OpenResult open();
    void close();
    bool is_open() const { return transport_.is_open(); }

    void set_dtr(bool on);
    void set_rts(bool on);
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }
    bool dsr() const { return transport_.is_open() && transport_.dsr(); }
    bool cd() const { return transport_.is_open() && transport_.cd(); }

    std::string read_all();
    // Nothing is written while the port is closed. The traffic log shows
    // what went out, and a short or failed write with its reason.
    PortWrite write(std::string_view bytes);
    void set_on_readable(std::function<void()> f) { transport_.set_on_readable(std::move(f)); }
    // The port closed itself: its device went away.
    void set_on_lost(std::function<void()> f) { transport_.set_on_lost(std::move(f)); }

    // The device file the port number stands for now; empty when there is none.
    std::string device() const { return locator_.device_for(number_); }
    // The device file opened last; the system may no longer list it after an unplug.
    const std::string& opened_device() const { return opened_device_; }
    PortLocator& locator() const { return locator_; }

    // Every byte read or written passes here; the log is the user's (or none).
    void set_traffic_log(TrafficLog* log) { traffic_ = log; }

  private:
    SerialPort& transport_;
    PortLocator& locator_;
    int number_ = 1;
    std::string settings_text_ = "9600,N,8,1";
    LineSettings line_{};
    bool dtr_ = false;
    bool rts_ = false;
    TrafficLog* traffic_ = nullptr;
    std::string opened_device_;
};

}  // namespace velko
