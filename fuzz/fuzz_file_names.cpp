// Names built from any values: always a bare, non-empty file name that Linux
// and Windows accept. Input: byte 0 the ticked options, byte 1 how many counter
// names are taken, then printout time, hall, machine number, machine name,
// printout number, own text and time text, separated by zero bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "archive/file_names.h"
#include "fuzz_check.h"

namespace {

// Control bytes, DEL and the listed path and wildcard characters are refused; any byte from 0x80
// up passes.
bool refused(unsigned char c) {
    return c < 0x20 || c == 0x7F ||
           std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// Always returns count parts: the last part takes the rest, zero bytes included, and missing parts
// are empty, so "a\0b" with count 7 gives "a", "b" and five empty strings.
std::vector<std::string> split_at_zero(std::string_view s, std::size_t count) {
    std::vector<std::string> parts;
    while (parts.size() + 1 < count) {
        const std::size_t z = s.find('\0');
        if (z == std::string_view::npos)
            break;
        parts.emplace_back(s.substr(0, z));
        s.remove_prefix(z + 1);
    }
    parts.emplace_back(s);
    parts.resize(count);
    return parts;
}

// Index 0 is the bare stem; otherwise 100 + i % 100 with its first digit dropped gives a two-digit
// suffix, so i = 7 gives "107" and then "_07", and i = 100 wraps to "_00".
std::string counter_name(const std::string& stem, int i) {
    if (i == 0)
        return stem + ".txt";
    const std::string n = std::to_string(100 + i % 100);
    return stem + "_" + n.substr(1) + ".txt";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t bits = data[0];
    // The count is 0..101; at 101 the stem and every suffix from _00 to _99 are taken, the only
    // case where the final name may be a taken one.
    const int taken_count = data[1] % 102;
    const auto p =
        split_at_zero(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), 7);

    for (const std::string& part : p) {
        const std::string safe = velko::safe_name_part(part);
        // safe_name_part must replace characters, never drop them, and must leave no refused ones.
        check(safe.size() == part.size(), "safe_name_part changed the length");
        for (char c : safe)
            check(!refused(static_cast<unsigned char>(c)),
                  "safe_name_part left a refused character");
    }

    // The five low bits of byte 0 each tick one option; bits 32 to 128 are ignored.
    const velko::NameOptions o{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                               (bits & 16) != 0};
    const velko::NameValues v{p[0], p[1], p[2], p[3], p[4], p[5]};
    // The seventh part, the time text, is passed apart from the other values.
    const std::string stem = velko::name_stem(o, v, p[6]);
    check(!stem.empty(), "empty stem");
    check(stem.size() <= velko::max_stem_length, "stem too long");

    std::set<std::string> taken;
    for (int i = 0; i < taken_count; ++i) taken.insert(counter_name(stem, i));
    const std::string name =
        velko::unique_printout_name(stem, [&](const std::string& n) { return taken.count(n) > 0; });

    check(name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0, "no .txt name");
    check(name != "." && name != "..", "name is a folder reference");
    for (char c : name)
        check(!refused(static_cast<unsigned char>(c)), "name holds a refused character");
    // Beyond the character rules, the name must not be a Windows device name and must pass
    // safe_file_name unchanged.
    check(!velko::reserved_device_name(name), "name is a device name of Windows");
    check(velko::safe_file_name(name) == name, "name is not a safe file name");
    check(taken_count > 100 || taken.count(name) == 0, "name is taken although one was free");
    return 0;
}
