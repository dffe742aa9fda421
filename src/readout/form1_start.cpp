// Starting a read-out: the button and the plug-in watcher.
#include "app/form1.h"
#include "readout/read_out_code.h"

namespace velko {

void Form1::Timer4_Timer() {
    wartezaehler += 0.5;
}

void Form1::wait_for(double threshold, const std::function<bool()>& early_end) {
    wartezaehler = 0;
    // Restarted so that a threshold T always takes 2T + 1 ticks.
    Timer4->stop();
    Timer4->start();
    clock.wait_until([&] { return wartezaehler > threshold || (early_end && early_end()); });
    Timer4->stop();
}

void Form1::startbutton_Click() {
    code->code_bilden(settings.schluesselcode, settings.codebuchstaben);
    readout->startbutton->setEnabled(false);
    start_running_ = true;
    if (MSComm1.is_open()) {
        sende_aktiv = true;
        set_status(" - Status: SENDE Codes (-)");
        if (settings.baudrate == "9600") {
            start_9600();
        } else {
            if (settings.baudrate == "4800")
                start_4800();
            if (settings.tolvaris_modus)
                start_direct_readout();
        }
    }
    start_running_ = false;
    readout->startbutton->setEnabled(true);
}

bool Form1::adapter_needs_reset() const {
    return !(MSComm1.dsr() || MSComm1.cd()) || aufsteck_gestartet;
}

void Form1::start_9600() {
    if (adapter_needs_reset()) {
        MSComm1.set_dtr(false);
        wait_for(4.0);
        MSComm1.set_dtr(true);
        wait_for(1.0);
    } else {
        MSComm1.set_dtr(true);
        wait_for(1.5);
    }
    set_status(" - Status: SENDE Codes");
    MSComm1.write(std::string(1, ENQ));
    wait_for(0.5, [this] { return daten_kommen; });
    MSComm1.write(command_frame(settings.schluesselcode, settings.codebuchstaben));
    MSComm1.set_dtr(true);
    set_status(" - Status: Warten");
    sende_aktiv = false;
}

void Form1::start_4800() {
    if (!adapter_needs_reset()) {
        MSComm1.set_dtr(true);
        wait_for(1.5);
    }
    set_status(" - Status: SENDE Codes");
    quittiert = false;
    for (char c : kDialog4800) {
        MSComm1.write(std::string(1, c));
        wait_for(1.0, [this] { return daten_kommen; });
        wait_for(1.0, [this] { return !daten_kommen; });
    }
    set_status(" - Status: Warten");
    sende_aktiv = false;
}

void Form1::start_direct_readout() {
    // Reading a machine through the Tolvaris needs the device link, which
    // this version does not have yet; say so instead of sending half of it.
    device->List3->insertItem(
        0, QString::fromUtf8("F E H L E R : Direktauslesen über den Tolvaris ist in "
                             "dieser Version noch nicht möglich"));
    sende_aktiv = false;
}

void Form1::Timer3_Timer() {
    const bool active = MSComm1.dsr() || MSComm1.cd();
    if (active && aufsteck_bereit) {
        aufsteck_bereit = false;
        // A plug-in during a running start does not start a second one inside it.
        if (!settings.tolvaris_modus && !start_running_)
            startbutton_Click();
        aufsteck_gestartet = true;
    } else if (!(MSComm1.dsr() || MSComm1.cd()) && !aufsteck_bereit) {
        aufsteck_bereit = true;
        aufsteck_gestartet = false;
    }
}

void Form1::connect_start_events() {
    connect(readout->startbutton, &QPushButton::clicked, this, [this] { startbutton_Click(); });
}

}  // namespace velko
