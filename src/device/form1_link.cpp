// The paced link to the Tolvaris device.
#include "app/form1.h"

namespace velko {

// Pacing: a waiting send moves on after two ticks.
void Form1::Timer6_Timer() {
    if (takt_aktiv)
        ++taktzaehler;
}

}  // namespace velko
