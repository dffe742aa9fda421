#pragma once
// What the program sends to a gaming machine's read-out adapter.
#include <array>
#include <string>
#include <string_view>

namespace velko {

// Every character that is not a digit becomes "0"; the length stays.
std::string nur_ziffern(std::string_view text);

// The nine option boxes of the read-out code, one flag a box.
struct CodeOptions {
    bool loeschen = false;        // L: the machine clears its counters
    bool einsaetze = false;       // E: stakes
    bool einsaetze_kurz = false;  // e: stakes, short form
    bool gewinne = false;         // G: wins
    bool gewinne_kurz = false;    // g: wins, short form
    bool statistik = false;       // S
    bool kassierungen = false;    // L at the fourth place: the last 20 collections
    bool kopie = false;           // K
    bool checksumme = false;      // C
    bool operator==(const CodeOptions&) const = default;
};

// The boxes in the order they are shown and walked with the Tab key.
inline constexpr std::array<bool CodeOptions::*, 9> kOptionBoxOrder = {
    &CodeOptions::loeschen,     &CodeOptions::einsaetze,    &CodeOptions::einsaetze_kurz,
    &CodeOptions::gewinne,      &CodeOptions::gewinne_kurz, &CodeOptions::statistik,
    &CodeOptions::kassierungen, &CodeOptions::kopie,        &CodeOptions::checksumme};

// The read-out code as the user enters it in the key-code box and the option
// boxes; START, saving and the device take it into the settings.
struct CodeEntry {
    std::string key_code;
    CodeOptions options;
};

// The eight-character option field: "L" or "l", the section ("E", "e", "G",
// "g" or a blank; wins win over stakes), "S", "L", "K", "C" or a blank each,
// and two blanks. A short form counts only with its section.
std::string encode_options(const CodeOptions& options);

// The boxes a saved or received option field ticks; anything else at a place
// leaves its box empty.
CodeOptions decode_options(std::string_view field);

// ESC "S" key code, option field, blanks up to offset 18, LF. A longer key
// code is sent whole.
std::string command_frame(std::string_view key_code, std::string_view options);

// The answer to SOH: a blank, "S", key code and option field; no line end.
std::string soh_reply(std::string_view key_code, std::string_view options);

// The fixed text dialog at 4800 baud, sent one character at a time.
inline constexpr std::string_view kDialog4800 = "OK\rOK\r*ZEIT*:19720514081530\rOK\rEINSAT\r";

// The machine's end of the 4800 dialog.
inline constexpr std::string_view kDialogEndMarker = "EINSAT\r\x11";

inline constexpr char ENQ = 0x05;
inline constexpr char SOH = 0x01;
inline constexpr char SYN = 0x16;

}  // namespace velko
