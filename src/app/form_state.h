#pragma once
// The state that outlives one event: fields of the one main window. Texts are
// Windows-1252 bytes; integers are 16-bit as the settings file stores them.
#include <array>
#include <cstdint>
#include <string>

namespace velko {

struct FormState {
    std::string programmname = "VELKO";
    std::string start_folder;  // a native path: the working folder at load
    std::array<std::string, 101> fehlertexte{};

    std::string empfang;
    std::string zwischentext;
    std::string antwort;
    double pausenzaehler = 0;
    double wartezaehler = 0;
    std::string geraetebefehl;
    std::string kartendaten;
    std::int16_t taktzaehler = 0;
    double speicherplatz = 0;

    bool daten_kommen = false;
    bool sende_aktiv = false;
    bool quittiert = false;
    bool store_scrambled = true;
    bool aufsteck_bereit = true;
    bool aufsteck_gestartet = false;
    bool verbunden = false;
    bool takt_aktiv = false;
    bool kartendaten_bereit = false;
    double dateigroesse = 0;
    std::int16_t ausdruckanzahl = 0;
    bool lauftext_bereit = false;
};

// The window title: product, version, and a status text.
inline std::string window_title(const FormState& s, const std::string& status) {
    return s.programmname + " Version " + "28.02.05 Freeware" + status;
}

inline const char* const kStatusWarten = " - Status: Warten ";

}  // namespace velko
