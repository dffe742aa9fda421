// Which control event runs which routine. A value set from the program raises
// the same event as a user's action; loading the settings relies on that.
#include "app/form1.h"

namespace velko {

void Form1::connect_events() {
    connect(endebutton, &QPushButton::clicked, this, [this] { endebutton_Click(); });
    connect(infobutton, &QPushButton::clicked, this, [this] { help->infobutton_Click(); });

    connect_start_events();

    connect(Druckbutton, &QPushButton::clicked, this, [this] { print->Druckbutton_Click(); });
}

void Form1::create_timers() {
    Timer1 = clock.make_timer(50, [this] { Timer1_Timer(); });
    Timer2 = clock.make_timer(500, [this] { Timer2_Timer(); });
    Timer3 = clock.make_timer(250, [this] { Timer3_Timer(); });
    Timer4 = clock.make_timer(500, [this] { Timer4_Timer(); });
    Timer5 = clock.make_timer(500, [] {});
    Timer6 = clock.make_timer(50, [this] { Timer6_Timer(); });
}

}  // namespace velko
