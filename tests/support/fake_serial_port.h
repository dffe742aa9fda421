#pragma once
// A serial port with a scripted peer behind it, in simulated time. Bytes the
// peer sends become readable at their due time, and the port says so then, as
// a real one does from the event loop; every write is logged with the time it
// happened and the line states at that moment.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "serial/serial_port.h"

namespace velko::test {

struct WriteRecord {
    std::int64_t at_ms;
    std::string bytes;
    int baud;
    int data_bits;
};

struct LineEvent {
    std::int64_t at_ms;
    std::string what;  // "open", "close", "dtr on", "dtr off", "rts on", "rts off"
};

class FakeSerialPort : public SerialPort {
  public:
    explicit FakeSerialPort(Clock& clock)
        : clock_(clock),
          lost_notice_(clock.make_timer(0,
                                        [this] {
                                            lost_notice_->stop();
                                            if (!open_ && on_lost_)
                                                on_lost_();
                                        })),
          notice_(clock.make_timer(0, [this] { notice_due(); })) {}

    // --- the test's side
    // Devices that exist; a busy one exists but cannot be opened.
    void add_device(const std::string& path, bool busy = false) {
        devices_[path] = busy ? Access::busy : Access::free;
    }
    // It exists, but its permissions keep the user out.
    void add_denied_device(const std::string& path) { devices_[path] = Access::denied; }
    // An unplug: closes the port if it is open, and says so from the clock.
    void remove_device(const std::string& path);
    void send_at(std::int64_t at_ms, std::string bytes);  // the peer sends at that time
    void send_now(std::string bytes) { send_at(clock_.now_ms(), std::move(bytes)); }
    void set_dsr(bool on) { dsr_ = on; }
    void set_cd(bool on) { cd_ = on; }
    // Called for each write of the program, after it is logged.
    std::function<void(const std::string& bytes)> on_write;

    const std::vector<WriteRecord>& writes() const { return writes_; }
    std::string written() const;  // every write joined
    const std::vector<LineEvent>& line_events() const { return events_; }
    const std::string& open_device() const { return open_path_; }
    int opens() const { return opens_; }
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }
    LineSettings settings() const { return settings_; }
    void clear_log() {
        writes_.clear();
        events_.clear();
    }

    // --- the program's side
    OpenResult open(const std::string& device, const LineSettings& s) override;
    void close() override;
    bool is_open() const override { return open_; }
    bool apply(const LineSettings& s) override;
    void set_dtr(bool on) override;
    void set_rts(bool on) override;
    bool dsr() const override { return open_ && dsr_; }
    bool cd() const override { return open_ && cd_; }
    std::string read_all() override;
    PortWrite write(std::string_view bytes) override;
    // From now on writes take only `take` bytes (none: 0) and fail with
    // `reason`, as a port whose adapter broke off would; empty: they work.
    void fail_writes(std::string reason, std::size_t take = 0) {
        write_error_ = std::move(reason);
        write_take_ = take;
    }
    void set_on_readable(std::function<void()> f) override { on_readable_ = std::move(f); }
    void set_on_lost(std::function<void()> f) override { on_lost_ = std::move(f); }

  private:
    void arm_notice();
    void notice_due();

    enum class Access { free, busy, denied };
    Clock& clock_;
    std::function<void()> on_readable_;
    std::function<void()> on_lost_;
    std::unique_ptr<Timer> lost_notice_;
    std::unique_ptr<Timer> notice_;  // due with the earliest bytes not yet announced
    std::int64_t notice_due_ms_ = 0;
    std::multiset<std::int64_t> to_announce_;
    std::map<std::string, Access> devices_;
    std::multimap<std::int64_t, std::string> incoming_;
    std::vector<WriteRecord> writes_;
    std::string write_error_;
    std::size_t write_take_ = 0;
    std::vector<LineEvent> events_;
    std::string open_path_;
    LineSettings settings_{};
    bool open_ = false;
    bool dtr_ = false, rts_ = false, dsr_ = false, cd_ = false;
    int opens_ = 0;
};

// COM n -> "/dev/fakeN" for the numbers given; the others do not exist.
class FakePortLocator : public PortLocator {
  public:
    std::string device_for(int n) override {
        auto it = map.find(n);
        return it == map.end() ? std::string{} : it->second;
    }
    std::vector<int> numbers_above_eight() override {
        std::vector<int> numbers;
        for (const auto& [n, device] : map)
            if (n > 8)
                numbers.push_back(n);
        return numbers;
    }
    PortDetails details_for(const std::string& device) override {
        auto it = details.find(device);
        if (it != details.end())
            return it->second;
        return PortLocator::details_for(device);
    }
    std::map<int, std::string> map;
    std::map<std::string, PortDetails> details;  // what the system reports
};

}  // namespace velko::test
