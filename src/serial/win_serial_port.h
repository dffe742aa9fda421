#pragma once
// The real port on Windows: WinComm, its arrivals and its loss handed to the
// event loop.
#include <QObject>
#include <atomic>

#include "serial/serial_port.h"
#include "serial/win_comm.h"

namespace velko {

class WinSerialPort : public SerialPort {
  public:
    ~WinSerialPort() override { close(); }
    OpenResult open(const std::string& device, const LineSettings& s) override;
    void close() override;
    bool is_open() const override { return comm_.is_open() && !lost_; }
    bool apply(const LineSettings& s) override { return comm_.apply(s); }
    void set_dtr(bool on) override { comm_.set_dtr(on); }
    void set_rts(bool on) override { comm_.set_rts(on); }
    bool dsr() const override { return is_open() && comm_.dsr(); }
    bool cd() const override { return is_open() && comm_.cd(); }
    std::string read_all() override;
    PortWrite write(std::string_view bytes) override;
    void set_on_readable(std::function<void()> f) override { on_readable_ = std::move(f); }
    void set_on_lost(std::function<void()> f) override { on_lost_ = std::move(f); }

  private:
    void readable();
    void gone();

    WinComm comm_;
    // Calls queued from the reader thread run on this object's thread and
    // are dropped with it.
    QObject context_;
    std::atomic<bool> readable_pending_ = false;
    std::atomic<bool> lost_ = false;
    std::function<void()> on_readable_;
    std::function<void()> on_lost_;
};

}  // namespace velko
