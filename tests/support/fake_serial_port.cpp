/*
 * Implements the scripted port. Peer bytes wait in incoming_ under their due time, and a clock
 * timer calls on_readable_ when that time comes, so the program reads only from clock callbacks.
 * Writes, opens, closes and line-state changes are logged with the clock's time.
 */
#include "support/fake_serial_port.h"

#include <algorithm>

namespace velko::test {

void FakeSerialPort::remove_device(const std::string& path) {
    devices_.erase(path);
    if (open_ && open_path_ == path) {
        close();
        // The loss is reported later from a clock timer, not inside this call.
        lost_notice_->start();
    }
}

void FakeSerialPort::send_at(std::int64_t at_ms, std::string bytes) {
    if (bytes.empty())
        return;
    // The notice time is clamped to now so a past due time never arms a negative interval. The
    // bytes keep at_ms, and read_all still returns them once now passes it.
    to_announce_.insert(std::max(at_ms, clock_.now_ms()));
    incoming_.emplace(at_ms, std::move(bytes));
    arm_notice();
}

// The port announces arriving bytes at their due time, once per due time, and
// only through the clock: never inside a call of the program.
void FakeSerialPort::arm_notice() {
    if (to_announce_.empty())
        return;
    const std::int64_t due = *to_announce_.begin();
    // An active notice that is due no later is kept; otherwise the timer is rearmed for the
    // earlier time.
    if (notice_->is_active() && notice_due_ms_ <= due)
        return;
    notice_due_ms_ = due;
    notice_->set_interval_ms(static_cast<int>(due - clock_.now_ms()));
    notice_->start();
}

void FakeSerialPort::notice_due() {
    notice_->stop();
    // Every due time up to now is dropped at once, so several sends due at the same time bring one
    // notice.
    to_announce_.erase(to_announce_.begin(), to_announce_.upper_bound(clock_.now_ms()));
    if (open_ && on_readable_)
        on_readable_();
    arm_notice();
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
    if (it->second == Access::busy)
        return OpenResult::in_use;
    if (it->second == Access::denied)
        return OpenResult::denied;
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
    // Only bytes due by now are returned, in due order. Equal times keep their send order in the
    // multimap.
    auto end = incoming_.upper_bound(now);
    for (auto it = incoming_.begin(); it != end; ++it) out += it->second;
    incoming_.erase(incoming_.begin(), end);
    return out;
}

PortWrite FakeSerialPort::write(std::string_view bytes) {
    if (!open_)
        return {0, "Der Anschluss ist nicht offen."};
    PortWrite r{bytes.size(), {}};
    if (!write_error_.empty()) {
        // A failing write logs only the bytes it took. Taking none returns before anything is
        // logged.
        r = {std::min(write_take_, bytes.size()), write_error_};
        bytes = bytes.substr(0, r.written);
        if (bytes.empty())
            return r;
    }
    writes_.push_back({clock_.now_ms(), std::string(bytes), settings_.baud, settings_.data_bits});
    if (on_write)
        on_write(std::string(bytes));
    return r;
}

}  // namespace velko::test
