#pragma once
// A COM port through the Win32 calls, without Qt. A reader thread waits in an
// overlapped ReadFile (no WaitCommEvent: wine cannot wait for events on a
// port whose far side is a pseudo-terminal) and reports each arrival; the
// owner takes the bytes on its own thread.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "serial/serial_port.h"

namespace velko {

class WinComm {
  public:
    // Both are called on the reader thread.
    using Event = std::function<void()>;

    WinComm() = default;
    WinComm(const WinComm&) = delete;
    WinComm& operator=(const WinComm&) = delete;
    ~WinComm() { close(); }

    // `name` as the port list gives it ("COM3"). on_data: bytes wait in
    // take(); on_lost: the device went away and reading stopped.
    OpenResult open(const std::string& name, const LineSettings& s, Event on_data, Event on_lost);
    void close();
    bool is_open() const { return handle_ != nullptr; }
    bool apply(const LineSettings& s);
    void set_dtr(bool on);
    void set_rts(bool on);
    bool dsr() const;
    bool cd() const;
    std::string take();
    PortWrite write(std::string_view bytes);

  private:
    void read_loop();

    void* handle_ = nullptr;
    void* stop_event_ = nullptr;
    std::thread reader_;
    std::mutex mutex_;
    std::string received_;
    Event on_data_, on_lost_;
};

}  // namespace velko
