#pragma once
// What the Tolvaris reports about itself, read from the answers of its status
// commands into values and into the lines of the status log, spelled as the
// technicians know them. Texts are Windows-1252 bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

// A number as the log writes it: a blank before a number that is not negative.
std::string number_with_sign_place(long long v);
std::string number_with_sign_place(double v);

// "i": the version text, without the one character after it.
std::optional<std::string> version_line(std::string_view answer);

// "e": 8 to 10 characters of hex pairs; pair 3 is base setting C (the marquee speed).
struct SettingsReport {
    bool ok = false;   // false: the answer is too short or too long
    std::string line;  // "Einstellungen: 7E,30,90"
    std::optional<int> marquee;
};
SettingsReport read_settings_answer(std::string_view answer);
inline constexpr const char* kSettingsError = "F E H L E R  beim Einlesen der Einstellungen (e)";

// "x": one line per ten error codes, six lines.
std::vector<std::string> error_field_lines(std::string_view answer);

// "c": key code (1-8) and option letters (9-16).
struct CodesReport {
    std::string key_code;
    std::string codebuchstaben;
    std::string line;  // "Schlüsselcode im Tolvaris: ... (wird nicht im Tolvaris gespeichert)"
};
CodesReport read_codes_answer(std::string_view answer);

// "r": the card's state and the number of printouts in the current file.
struct CardReport {
    std::vector<std::string> lines;
    std::int16_t ausdruckanzahl = 0;
    std::string printouts_label;  // "Ausdrucke:  12"
    std::string memory_label;     // "Speicher: 80% frei"
};
CardReport read_card_answer(std::string_view answer);

// "m": the card's identification and its FAT16 figures.
struct CardInfoReport {
    std::vector<std::string> lines;
    double dateigroesse = 0;   // size of the current store file in bytes
    double speicherplatz = 0;  // capacity of the card in bytes
};
CardInfoReport read_card_info_answer(std::string_view answer);

// The card status in positions 1-2 of an "r" answer, as the status label shows it.
enum class CardClass { ready, m1, m2 };
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
struct CardStatus {
    CardClass card_class = CardClass::ready;
    std::string text;
    Rgb colour;
};
CardStatus card_status(std::string_view r_answer, const std::array<std::string, 101>& fehlertexte);

inline constexpr Rgb kGreen{0, 192, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kMagenta{255, 0, 255};

}  // namespace velko
