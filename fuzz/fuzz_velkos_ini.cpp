// velkos.ini on any bytes: every entry read is a piece of the file, and a
// list without double quotes in it reads back the same after writing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "settings/velkos_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> entries = velko::parse_velkos_ini(bytes);
    check(entries.size() <= size, "more entries than bytes");
    bool quotes = false;
    for (const std::string& e : entries) {
        check(bytes.find(e) != std::string_view::npos, "an entry is not from the file");
        quotes |= e.find('"') != std::string::npos;
    }
    // An entry holding a quote cannot be written in this form (a field
    // ends at the next quote); those are kept from being saved elsewhere.
    if (!quotes)
        check(velko::parse_velkos_ini(velko::format_velkos_ini(entries)) == entries,
              "entries change on a round trip");
    return 0;
}
