// velko.ini on any bytes: what parses writes back to a file that parses to
// the same values, and every number read back is the number written.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "settings/velko_ini.h"

namespace {

// The values are compared field by field; a field not named here goes unchecked by the round trip.
bool same(const velko::Settings& a, const velko::Settings& b) {
    return a.comport == b.comport && a.baudrate == b.baudrate && a.printer_name == b.printer_name &&
           a.font_name == b.font_name && a.display_font_size == b.display_font_size &&
           a.printer_font_size == b.printer_font_size &&
           a.print_multicolumn == b.print_multicolumn && a.print_columns == b.print_columns &&
           a.print_lines == b.print_lines && a.column_gap == b.column_gap &&
           a.binding_margin == b.binding_margin &&
           a.automatenbezeichnung == b.automatenbezeichnung &&
           a.schluesselcode == b.schluesselcode && a.codebuchstaben == b.codebuchstaben &&
           a.name_machine_no == b.name_machine_no && a.name_hall_no == b.name_hall_no &&
           a.name_machine_name == b.name_machine_name && a.name_own_text == b.name_own_text &&
           a.tolvaris_modus == b.tolvaris_modus && a.kartenordner == b.kartenordner &&
           a.card_drive == b.card_drive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // No split line may keep a CR or LF, and any integer that parses from a line must survive
    // formatting and parsing unchanged.
    for (const std::string& line : velko::split_ini_lines(bytes)) {
        check(line.find_first_of("\r\n") == std::string::npos, "a line holds a line end");
        if (const auto n = velko::parse_ini_int(line))
            check(velko::parse_ini_int(velko::format_ini_int(*n)) == n, "a number changes");
    }

    // Input that does not parse as a whole ends the run; only parsed settings are written back.
    const auto settings = velko::parse_velko_ini(bytes);
    if (!settings)
        return 0;
    // Parsing must always leave the option field at exactly 8 characters.
    check(settings->codebuchstaben.size() == 8, "the option field is not 8 characters");
    const std::string written = velko::format_velko_ini(*settings);
    // The written file must parse to the same values, and writing those values again must give the
    // same bytes, so the output depends only on the values.
    const auto again = velko::parse_velko_ini(written);
    check(again.has_value(), "a written file does not parse");
    check(same(*settings, *again), "values change on a round trip");
    check(velko::format_velko_ini(*again) == written, "a second write differs");
    return 0;
}
