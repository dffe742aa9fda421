#pragma once
// velko.ini: 21 lines, one value each, CR LF, Windows-1252.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

struct VelkoIni {
    std::int16_t comport = 1;
    std::string baudrate = "9600";
    std::string printer_name = "kein Drucker ausgew\xE4hlt";
    std::string font_name = "kein font ausgew\xE4hlt";
    std::int16_t display_font_size = 10;
    std::int16_t printer_font_size = 10;
    std::int16_t multicolumn = 0;
    std::int16_t print_columns = 3;
    std::int16_t print_lines = 75;
    std::int16_t column_gap = 5;
    std::int16_t binding_margin = 5;
    std::string designation = "Automat1";
    std::string key_code = "13572468";
    std::string options = "lES     ";
    std::int16_t name_machine_no = 0;    // line 15
    std::int16_t name_hall_no = 0;       // line 16
    std::int16_t name_machine_name = 0;  // line 17
    std::int16_t name_own_text = 0;      // line 18
    // Lines 19 to 21 may be missing; then the window keeps what it has.
    std::optional<std::int16_t> device_mode;
    std::optional<std::string> card_folder;
    std::optional<std::string> card_drive;
};

// An integer as the file holds it: one blank before a non-negative number, one after.
std::string format_ini_int(std::int16_t v);
// The line without the blanks around it, read as a 16-bit decimal integer.
std::optional<std::int16_t> parse_ini_int(std::string_view line);
// The option field is always 8 characters: filled with blanks, cut after the 8th.
std::string fit_option_field(std::string_view s);

// Lines split at CR LF, CR or LF, each without the blanks around it.
std::vector<std::string> split_ini_lines(std::string_view bytes);

std::string format_velko_ini(const VelkoIni& v);
// nullopt when any of lines 1 to 18 is missing or does not parse.
std::optional<VelkoIni> parse_velko_ini(std::string_view bytes);

}  // namespace velko
