// The ports above COM 8 that Windows lists, read where the drivers register
// them. Under wine a port set in HKLM\Software\Wine\Ports lands there too.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "serial/win_port_locator.h"
#include "support/real_part.h"

namespace velko {
namespace {

// A value of the drivers' port list, for as long as the test runs; writing
// there needs an administrator (every wine prefix is one).
class RegisteredPort {
  public:
    RegisteredPort(const wchar_t* device, const wchar_t* port) : device_(device) {
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr,
                            REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &key_,
                            nullptr) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        const DWORD size = static_cast<DWORD>((wcslen(port) + 1) * sizeof(wchar_t));
        set_ = RegSetValueExW(key_, device, 0, REG_SZ, reinterpret_cast<const BYTE*>(port), size) ==
               ERROR_SUCCESS;
    }
    ~RegisteredPort() {
        if (set_)
            RegDeleteValueW(key_, device_);
        if (key_)
            RegCloseKey(key_);
    }
    bool set() const { return set_; }

  private:
    const wchar_t* device_;
    HKEY key_ = nullptr;
    bool set_ = false;
};

bool lists(WinPortLocator& l, int n) {
    const std::vector<int> numbers = l.numbers_above_eight();
    return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

TEST(WinPorts, ARegisteredPortAboveEightIsListedAndNamedForOpening) {
    WinPortLocator locator;
    ASSERT_FALSE(lists(locator, 217));
    {
        RegisteredPort port(L"\\Device\\VelkoTestSerial", L"COM217");
        VELKO_NEED_PART(port.set(), "write access to HKLM\\HARDWARE (an administrator)");
        EXPECT_TRUE(lists(locator, 217));
        const std::vector<int> numbers = locator.numbers_above_eight();
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
        EXPECT_TRUE(std::none_of(numbers.begin(), numbers.end(), [](int n) { return n <= 8; }));
    }
    EXPECT_FALSE(lists(locator, 217));
    EXPECT_EQ(locator.device_for(217), "COM217");
    EXPECT_EQ(locator.device_for(3), "COM3");
    EXPECT_EQ(locator.device_for(256), "");
    EXPECT_EQ(locator.device_for(0), "");
}

}  // namespace
}  // namespace velko
