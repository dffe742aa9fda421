#pragma once
// The transport behind the serial component: a real port in the program, a
// scripted peer in tests. Bytes in, bytes out; no Qt.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

struct LineSettings {
    int baud = 9600;
    char parity = 'N';
    int data_bits = 8;
    int stop_bits = 1;
    bool operator==(const LineSettings&) const = default;
};

// What a write did: `written` bytes went out; short or failed, `error`
// says why (the system's words, its code page).
struct [[nodiscard]] PortWrite {
    std::size_t written = 0;
    std::string error;
    bool ok() const { return error.empty(); }
};

enum class OpenResult {
    ok,
    not_found,  // no such port
    in_use,     // it exists, but another program holds it
    denied,     // it exists, but its permissions keep this user out
    failed,     // it exists, but could not be opened or set up
};

class SerialPort {
  public:
    virtual ~SerialPort() = default;
    virtual OpenResult open(const std::string& device, const LineSettings& s) = 0;
    virtual void close() = 0;
    // False after the device vanished (the port closes itself then).
    virtual bool is_open() const = 0;
    virtual bool apply(const LineSettings& s) = 0;
    virtual void set_dtr(bool on) = 0;
    virtual void set_rts(bool on) = 0;
    virtual bool dsr() const = 0;
    virtual bool cd() const = 0;
    // Everything received so far; empty when nothing came or the port is closed.
    virtual std::string read_all() = 0;
    virtual PortWrite write(std::string_view bytes) = 0;
    // Called from the event loop when bytes have arrived (never from inside a
    // call of this port), so that nobody has to poll an idle line.
    virtual void set_on_readable(std::function<void()> on_readable) = 0;
    // Called from the event loop after the port closed itself because its
    // device went away (an unplugged adapter); never after close().
    virtual void set_on_lost(std::function<void()> on_lost) { (void)on_lost; }
};

// What the system tells about a port (texts in Windows-1252).
struct PortDetails {
    std::string device;
    std::string description;
    std::string manufacturer;
    std::string serial_number;
    int usb_vendor = -1;  // -1: not a USB device, or not reported
    int usb_product = -1;
};

// Which device file (or name) stands for COM n; empty when there is none.
class PortLocator {
  public:
    virtual ~PortLocator() = default;
    virtual std::string device_for(int com_number) = 0;
    // The numbers above COM 8 the system lists now, ascending: USB adapters
    // often get COM 9 and higher, and the port list offers them after COM 8.
    virtual std::vector<int> numbers_above_eight() { return {}; }
    // What the system reports about a device file, for the port list's tips.
    virtual PortDetails details_for(const std::string& device) {
        PortDetails d;
        d.device = device;
        return d;
    }
};

}  // namespace velko
