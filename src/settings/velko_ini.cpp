#include "settings/velko_ini.h"

#include <charconv>
#include <limits>

namespace velko {

// E.g. 5 gives " 5 " and -3 gives "-3 "; parse_ini_int reads either form back after trimming.
std::string format_ini_int(std::int16_t v) {
    std::string s = std::to_string(v);
    return (v >= 0 ? " " : "") + s + " ";
}

namespace {
// Used for integers, so tabs around a number are dropped as well as blanks.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
// A line loses only the blanks around it: a tab is part of a text, so that
// a text (the option field cut after a tab, too) reads back as written.
std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
}  // namespace

// A leading plus is accepted, so " +12 " reads as 12; trailing characters as in "12a" or "1.5",
// and values outside -32768 to 32767 such as 40000, give nullopt.
std::optional<std::int16_t> parse_ini_int(std::string_view line) {
    line = trim(line);
    if (!line.empty() && line.front() == '+')
        line.remove_prefix(1);
    if (line.empty())
        return std::nullopt;
    long v = 0;
    auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
    if (ec != std::errc() || p != line.data() + line.size())
        return std::nullopt;
    if (v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(v);
}

// E.g. "lES" becomes "lES" followed by five blanks, and "ABCDEFGHIJ" becomes "ABCDEFGH".
std::string fit_option_field(std::string_view s) {
    std::string out(s.substr(0, 8));
    out.resize(8, ' ');
    return out;
}

// A last line without a line end is kept, and a trailing line end adds no empty line: "a\r\nb\r\n"
// gives two lines, while "a\n\nb" gives three with an empty middle one.
std::vector<std::string> split_ini_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.emplace_back(trim_blanks(bytes.substr(start, i - start)));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.emplace_back(trim_blanks(bytes.substr(start)));
    return lines;
}

// Writes the 21 lines in the order parse_velko_ini reads them back, with the device mode written
// as 1 or 0.
std::string format_velko_ini(const Settings& v) {
    const std::string nl = "\r\n";
    std::string out;
    auto num = [&](std::int16_t x) { out += format_ini_int(x) + nl; };
    auto text = [&](const std::string& s) { out += s + nl; };
    num(v.comport);
    text(v.baudrate);
    text(v.printer_name);
    text(v.font_name);
    num(v.display_font_size);
    num(v.printer_font_size);
    num(v.print_multicolumn);
    num(v.print_columns);
    num(v.print_lines);
    num(v.column_gap);
    num(v.binding_margin);
    text(v.automatenbezeichnung);
    text(v.schluesselcode);
    text(v.codebuchstaben);
    num(v.name_machine_no);
    num(v.name_hall_no);
    num(v.name_machine_name);
    num(v.name_own_text);
    num(v.tolvaris_modus ? 1 : 0);
    text(v.kartenordner);
    text(v.card_drive);
    return out;
}

std::optional<Settings> parse_velko_ini(std::string_view bytes, const Settings& base) {
    auto lines = split_ini_lines(bytes);
    if (lines.size() < 18)
        return std::nullopt;
    Settings v = base;
    // Entry i stands for line i+1; a nullptr marks a text line that the integer pass skips and
    // that is filled in afterwards.
    std::int16_t* ints[] = {&v.comport,
                            nullptr,
                            nullptr,
                            nullptr,
                            &v.display_font_size,
                            &v.printer_font_size,
                            &v.print_multicolumn,
                            &v.print_columns,
                            &v.print_lines,
                            &v.column_gap,
                            &v.binding_margin,
                            nullptr,
                            nullptr,
                            nullptr,
                            &v.name_machine_no,
                            &v.name_hall_no,
                            &v.name_machine_name,
                            &v.name_own_text};
    for (int i = 0; i < 18; ++i) {
        if (!ints[i])
            continue;
        // A single bad integer rejects the whole file, and ini_lesen then falls back to defaults.
        auto n = parse_ini_int(lines[i]);
        if (!n)
            return std::nullopt;
        *ints[i] = *n;
    }
    v.baudrate = lines[1];
    v.printer_name = lines[2];
    v.font_name = lines[3];
    v.automatenbezeichnung = lines[11];
    v.schluesselcode = lines[12];
    // The option field is forced to 8 characters on reading, whatever length the file holds.
    v.codebuchstaben = fit_option_field(lines[13]);
    if (lines.size() > 18) {
        if (auto mode = parse_ini_int(lines[18]))
            v.tolvaris_modus = *mode > 0;
    }
    if (lines.size() > 19)
        v.kartenordner = lines[19];
    if (lines.size() > 20)
        v.card_drive = lines[20];
    return v;
}

}  // namespace velko
