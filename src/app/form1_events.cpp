// Which control event runs which routine. A value set from the program raises
// the same event as a user's action; loading the settings relies on that.
#include <memory>
#include <utility>

#include "app/form1.h"

namespace velko {

void Form1::connect_events() {
    connect(endebutton, &QPushButton::clicked, this, [this] { endebutton_Click(); });
    connect(infobutton, &QPushButton::clicked, this, [this] { help->infobutton_Click(); });

    connect_port_combo(readout->comcombo, &Form1::comcombo_Change);
    connect_port_combo(readout->baudcombo, &Form1::baudcombo_Change);
    connect(readout->Check8, &QCheckBox::stateChanged, this, [this] { Check8_Click(); });

    connect_start_events();

    connect(Druckbutton, &QPushButton::clicked, this, [this] { print->Druckbutton_Click(); });
}

// Change (text set by typing or by the program) and click (an entry chosen,
// also the one already shown) both apply the port, once per user action: Qt
// reports a newly chosen entry as a text change, an index change and an
// activation, in that order.
void Form1::connect_port_combo(QComboBox* combo, void (Form1::*handler)()) {
    combo->setInsertPolicy(QComboBox::NoInsert);  // typed texts are not added to the list
    auto chosen_anew = std::make_shared<bool>(false);
    connect(combo, &QComboBox::editTextChanged, this, [this, handler] { (this->*handler)(); });
    connect(combo, &QComboBox::currentIndexChanged, this, [chosen_anew] { *chosen_anew = true; });
    connect(combo, &QComboBox::activated, this, [this, handler, chosen_anew] {
        if (std::exchange(*chosen_anew, false))
            return;  // its text change applied it already
        (this->*handler)();
    });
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
