// The readers of the device's answers on any bytes: the first byte picks an
// answer length for the checksum rule, the rest is the answer.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/device_answer.h"
#include "device/status_report.h"
#include "fuzz_check.h"

// Byte 0 gives the length used by the checksum rule, and the rest is the answer; every reader
// below gets that same answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no length byte, so nothing can be split.
    if (size == 0)
        return 0;
    // The length lies in 0..79; a first byte of 200, for example, gives 40.
    const int length = data[0] % 80;
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);

    const bool accepted = velko::answer_accepted(answer, length, {1, 16}, {1, 24});
    // An accepted answer must hold at least length bytes, unless length is 0.
    check(!accepted || length == 0 || static_cast<int>(answer.size()) >= length,
          "a short answer was accepted");
    const int sum = velko::answer_checksum(answer, length, {}, {});
    check(sum >= 0 && sum < 256, "a checksum outside one byte");

    if (auto v = velko::version_line(answer))
        check(v->size() == answer.size() - 1 + 9, "the version line is not the answer less one");
    const velko::SettingsReport e = velko::read_settings_answer(answer);
    // The settings reader must report ok exactly for answers of 8 to 10 bytes, whatever they hold.
    check(e.ok == (answer.size() >= 8 && answer.size() <= 10), "e accepted a wrong length");
    check(!e.marquee || (*e.marquee >= 0 && *e.marquee <= 255), "a marquee outside 0..255");
    check(velko::error_field_lines(answer).size() == 6, "x gave not six lines");
    const velko::CodesReport c = velko::read_codes_answer(answer);
    check(c.key_code.size() <= 8 && c.codebuchstaben.size() <= 8, "c fields too long");
    const velko::CardReport r = velko::read_card_answer(answer);
    check(r.ausdruckanzahl >= 0 && r.ausdruckanzahl <= 9999, "a count outside four digits");
    const velko::CardInfoReport m = velko::read_card_info_answer(answer);
    check(m.dateigroesse >= 0 && m.speicherplatz >= 0, "a negative card figure");
    // All 101 texts are a single blank, so none of them is empty when the non-empty status check
    // follows.
    std::array<std::string, 101> texts;
    texts.fill(" ");
    const velko::CardStatus st = velko::card_status(answer, texts);
    check(!st.text.empty(), "an empty card status");
    return 0;
}
