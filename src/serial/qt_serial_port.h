#pragma once
// The real port: QSerialPort. A port whose device vanishes (unplugged adapter,
// hung-up line) is closed at once, so it can never flood the event loop.
#include <QSerialPort>
#include <QString>

#include "serial/serial_port.h"

namespace velko {

class QtSerialPort : public SerialPort {
  public:
    QtSerialPort();
    ~QtSerialPort() override;
    OpenResult open(const std::string& device, const LineSettings& s) override;
    void close() override;
    bool is_open() const override { return port_.isOpen(); }
    bool apply(const LineSettings& s) override;
    void set_dtr(bool on) override;
    void set_rts(bool on) override;
    bool dsr() const override;
    bool cd() const override;
    std::string read_all() override;
    PortWrite write(std::string_view bytes) override;
    void set_on_readable(std::function<void()> f) override { on_readable_ = std::move(f); }
    void set_on_lost(std::function<void()> f) override { on_lost_ = std::move(f); }

  private:
    bool line_is_gone();
    void on_error(QSerialPort::SerialPortError e);
    // Closes the port because its device went away, and says so from the event loop.
    void close_lost();

    QSerialPort port_;
    QString device_;
    std::function<void()> on_readable_;
    std::function<void()> on_lost_;
    bool lost_pending_ = false;
};

}  // namespace velko
