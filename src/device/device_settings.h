#pragma once
// Writing the device's own settings: the key code and option letters it reads
// machines with, its base settings, the marquee speed, and free test commands.
#include <functional>
#include <string>

#include "device/device_link.h"
#include "device/device_state.h"
#include "device/device_status.h"
#include "device/device_view.h"

namespace velko {

class DeviceSettings {
  public:
    using Done = std::function<void()>;

    DeviceSettings(DeviceLink& link, DeviceView& view, DeviceState& state, DeviceStatus& status)
        : link_(link), view_(view), state_(state), status_(status) {}

    // "I", "J", "K0" with the key code, "L", "M", "N0" with the option letters,
    // then read back with "c" and compared.
    void write_codes(std::string schluesselcode, std::string codebuchstaben, Finished done);
    // "A07E", "B030", "C090", and the marquee bar back to 144.
    void reset_base_settings(Finished done);
    // "C0" and the speed as two upper-case hex digits, once the device has
    // told its own; a value is sent only then.
    void marquee(int value, Done done);
    // Any text as a command; `shown` gets the answer as it stands.
    void test_command(std::string text, std::function<void(const std::string&)> shown, Done done);

  private:
    void write_next(std::size_t k);
    void read_back();
    void reset_step(int k);
    void check_card_and_finish();

    DeviceLink& link_;
    DeviceView& view_;
    DeviceState& state_;
    DeviceStatus& status_;
    std::string key_, options_;
    Done done_;
    OperationResult result_;
    Finished finished_;
};

// The six frames that store a key code and option letters, in their order.
std::array<std::string, 6> code_commands(std::string_view schluesselcode,
                                         std::string_view codebuchstaben);
// "C0" + the speed as two upper-case hex digits.
std::string marquee_command(int value);

}  // namespace velko
