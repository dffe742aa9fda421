#pragma once
// What the program knows of the Tolvaris from its last status query.
#include <cstdint>

namespace velko {

struct DeviceState {
    std::int16_t ausdruckanzahl = 0;  // printouts in the device's current store file
    double dateigroesse = 0;          // size of that file in bytes
    double speicherplatz = 0;         // capacity of the card in bytes
    // Marquee changes go to the device only once it told its setting.
    bool lauftext_bereit = false;
};

}  // namespace velko
