#pragma once
// What the program knows of the Tolvaris between two device operations. The
// device link will own this; until it exists, nothing but device mode and the
// end of the program reads it.
#include <cstdint>

namespace velko {

struct DeviceState {
    bool verbunden = false;  // the device answered the connection test
    bool takt_aktiv = false;
    std::int16_t taktzaehler = 0;
    double speicherplatz = 0;  // card capacity in bytes
    double dateigroesse = 0;   // size of the device's current store file
    std::int16_t ausdruckanzahl = 0;
    bool lauftext_bereit = false;
};

}  // namespace velko
