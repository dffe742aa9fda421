#include "support/fake_serial_port.h"

namespace velko::test {

void FakeSerialPort::remove_device(const std::string& path) {
    devices_.erase(path);
    if (open_ && open_path_ == path)
        close();
}

void FakeSerialPort::send_at(std::int64_t at_ms, std::string bytes) {
    incoming_.emplace(at_ms, std::move(bytes));
}

std::string FakeSerialPort::written() const {
    std::string all;
    for (const auto& w : writes_) all += w.bytes;
    return all;
}

OpenResult FakeSerialPort::open(const std::string& device, const LineSettings& s) {
    auto it = devices_.find(device);
    if (it == devices_.end())
        return OpenResult::not_found;
    if (it->second)
        return OpenResult::in_use;
    open_ = true;
    open_path_ = device;
    settings_ = s;
    ++opens_;
    events_.push_back({clock_.now_ms(), "open"});
    return OpenResult::ok;
}

void FakeSerialPort::close() {
    if (!open_)
        return;
    open_ = false;
    events_.push_back({clock_.now_ms(), "close"});
}

bool FakeSerialPort::apply(const LineSettings& s) {
    settings_ = s;
    return true;
}

void FakeSerialPort::set_dtr(bool on) {
    dtr_ = on;
    events_.push_back({clock_.now_ms(), on ? "dtr on" : "dtr off"});
}

void FakeSerialPort::set_rts(bool on) {
    rts_ = on;
    events_.push_back({clock_.now_ms(), on ? "rts on" : "rts off"});
}

std::string FakeSerialPort::read_all() {
    std::string out;
    if (!open_)
        return out;
    const auto now = clock_.now_ms();
    auto end = incoming_.upper_bound(now);
    for (auto it = incoming_.begin(); it != end; ++it) out += it->second;
    incoming_.erase(incoming_.begin(), end);
    return out;
}

bool FakeSerialPort::write(std::string_view bytes) {
    if (!open_)
        return false;
    writes_.push_back({clock_.now_ms(), std::string(bytes), settings_.baud, settings_.data_bits});
    if (on_write)
        on_write(std::string(bytes));
    return true;
}

}  // namespace velko::test
