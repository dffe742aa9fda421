/*
 * Turns the raw answers of the status commands into log lines and values. Fields are read by
 * 1-based inclusive positions through the answer helpers, as hex or decimal prefixes. Numbers in
 * the lines go through number_with_sign_place, so non-negative ones get a leading blank.
 */
#include "device/status_report.h"

#include <cmath>
#include <cstdio>

#include "device/device_answer.h"

namespace velko {

std::string number_with_sign_place(long long v) {
    return (v >= 0 ? " " : "") + std::to_string(v);
}

// Whole finite values below 1e15 take the integer form, so 8192.0 prints " 8192"; all others use
// 15 significant digits, so 0.5 prints " 0.5".
std::string number_with_sign_place(double v) {
    if (std::isfinite(v) && std::fabs(v) < 1e15 && v == std::floor(v))
        return number_with_sign_place(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%.15G", v >= 0 ? " " : "", v);
    return buf;
}

std::optional<std::string> version_line(std::string_view answer) {
    // Two characters or fewer give no line; otherwise the final character is dropped, so "1.2x"
    // gives "Version: 1.2".
    if (answer.size() <= 2)
        return std::nullopt;
    return "Version: " + std::string(answer.substr(0, answer.size() - 1));
}

SettingsReport read_settings_answer(std::string_view answer) {
    SettingsReport r;
    // A length of 8 or 9 reads three pairs and a length of 10 reads four; the last two characters
    // are never read.
    if (answer.size() < 8 || answer.size() > 10)
        return r;
    r.ok = true;
    r.line = "Einstellungen: ";
    const std::size_t pairs = (answer.size() - 2) / 2;
    for (std::size_t k = 1; k <= pairs; ++k) {
        // Pair k covers positions 2k-1 and 2k, so the marquee pair 3 is positions 5-6.
        const std::string_view pair = positions(answer, 2 * k - 1, 2 * k);
        r.line += std::string(pair) + ",";
        if (k == 3)
            r.marquee = static_cast<int>(leading_hex(pair));
    }
    // At least three pairs were appended, so there is always a trailing comma to drop.
    r.line.pop_back();
    return r;
}

std::vector<std::string> error_field_lines(std::string_view answer) {
    std::vector<std::string> lines;
    for (int k = 0; k <= 5; ++k) {
        const std::string group = number_with_sign_place(static_cast<long long>(k));
        std::string line = "Fehlercode " + group + "0.." + group + "9 = ";
        for (int j = 1; j <= 10; ++j) {
            const std::size_t at = static_cast<std::size_t>(1 + 2 * (j - 1) + 20 * k);
            line += std::string(positions(answer, at, at + 1));
            if (j < 10)
                line += ",";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

CodesReport read_codes_answer(std::string_view answer) {
    CodesReport r;
    r.key_code = std::string(positions(answer, 1, 8));
    r.codebuchstaben = std::string(positions(answer, 9, 16));
    r.line =
        "Schl\xFC"
        "sselcode im Tolvaris: " +
        r.key_code + " (wird nicht im Tolvaris gespeichert)";
    return r;
}

CardReport read_card_answer(std::string_view answer) {
    CardReport r;
    const std::string count(positions(answer, 5, 8));
    const std::string free_memory(positions(answer, 9, 10));
    // The count in positions 5-8 is read as decimal and narrowed to 16 bits; 12 gives the label
    // "Ausdrucke:  12".
    r.ausdruckanzahl = static_cast<std::int16_t>(leading_decimal(count));
    r.lines = {"MMC Fehler: " + std::string(positions(answer, 3, 4)),
               "MMC Ausleseanzahl der akt. Datei: " + count,
               "MMC Freier Speicher: " + free_memory + "%",
               "MMC Gesamt Ausleseanzahl: " + std::string(positions(answer, 11, 16))};
    r.printouts_label =
        "Ausdrucke: " + number_with_sign_place(static_cast<long long>(r.ausdruckanzahl));
    r.memory_label = "Speicher: " + free_memory + "% frei";
    return r;
}

CardInfoReport read_card_info_answer(std::string_view answer) {
    CardInfoReport r;
    r.dateigroesse = static_cast<double>(leading_hex(positions(answer, 61, 68)));
    // Capacity is (hex 25-26 × 256) × the 16-bit unit count from positions 69-72. For example,
    // "02" with "00","10" gives 512 × 16 = 8192 bytes.
    const double bytes_per_unit = static_cast<double>(leading_hex(positions(answer, 25, 26))) * 256;
    const double units = static_cast<double>(leading_hex(positions(answer, 69, 70)) * 256 +
                                             leading_hex(positions(answer, 71, 72)));
    r.speicherplatz = bytes_per_unit * units;
    // Month and year are one hex digit each; the year digit is added to 1997.
    const long long month = leading_hex(positions(answer, 23, 23));
    const long long year = leading_hex(positions(answer, 24, 24)) + 1997;
    r.lines = {
        "MMC aktuelle Dateigr\xF6\xDF"
        "e: " +
            number_with_sign_place(r.dateigroesse) + " Byte",
        "MMC Speicherplatz: " + number_with_sign_place(r.speicherplatz) + " Byte",
        "MMC Hersteller-Nr: " + std::string(positions(answer, 1, 6)),
        "MMC Produktname: " + std::string(positions(answer, 7, 12)),
        "MMC Produkt-Serien-Nr: " + std::string(positions(answer, 15, 22)),
        "MMC Produkt-Herstellungsdatum: " + number_with_sign_place(month) + "." +
            number_with_sign_place(year)};
    return r;
}

CardStatus card_status(std::string_view r_answer, const std::array<std::string, 101>& fehlertexte) {
    const std::string s(positions(r_answer, 1, 2));
    const long long code = leading_hex(s);
    CardStatus st;
    // Code 0 or a code above 89 counts as ready. Hex "34" (52) is an M1 error and "35" (53) is an
    // M2 one. The error text is taken at index code + 1, which stays within the 101 entries for
    // codes up to 89.
    if (code == 0 || code > 89) {
        st.card_class = CardClass::ready;
        st.text = "betriebsbereit (" + s + ")";
        st.colour = kGreen;
    } else if (code < 53) {
        st.card_class = CardClass::m1;
        st.text = "Fehler: " + s + " (M1): " + fehlertexte[static_cast<std::size_t>(code + 1)];
        st.colour = kRed;
    } else {
        st.card_class = CardClass::m2;
        st.text = "Fehler: " + s + " (M2): " + fehlertexte[static_cast<std::size_t>(code + 1)];
        st.colour = kMagenta;
    }
    return st;
}

}  // namespace velko
