// A stored printout file on any bytes: reading undoes exactly what storing
// does, so storing what was read gives back the file (with the CR LF that
// storing adds at the end).
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/printout_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const velko::PrintoutText p = velko::read_printout(bytes);
    check(p.scrambled == (size > 0 && data[0] == 0xFF), "scrambled not told by the first byte");
    check(p.text.size() == size - (p.scrambled ? 1 : 0), "text not as long as the file");
    check(velko::stored_printout(p.text, p.scrambled) == std::string(bytes) + "\r\n",
          "storing what was read gives another file");

    const std::string stored = velko::stored_printout(bytes, true);
    const velko::PrintoutText back = velko::read_printout(stored);
    check(back.scrambled && back.text.compare(0, size, bytes) == 0,
          "a scrambled printout does not read back");
    return 0;
}
