// The stream splitter and the card-file reader on any bytes: the first byte
// picks the kind of stream, the rest is the stream or the card file.
#include <cstdint>
#include <string>
#include <string_view>

#include "device/device_streams.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto kind = static_cast<velko::StreamKind>(data[0] % 3);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t min = kind == velko::StreamKind::readout ? 21 : 26;
    std::size_t total = 0;
    velko::split_device_stream(bytes, kind, [&](std::string_view p) {
        check(p.size() >= min, "a printout shorter than the minimum");
        check(p.find('\x04') == std::string_view::npos, "an EOT inside a printout");
        total += p.size();
    });
    check(total <= bytes.size(), "more printout than stream");

    const velko::CardFile f = velko::read_card_file(bytes);
    check(f.no_printouts ? f.data.empty() : f.data.size() == bytes.size() || bytes.empty(),
          "the card data is not the file less its first byte plus the end mark");
    velko::split_device_stream(f.data, f.kind, [](std::string_view) {});
    return 0;
}
