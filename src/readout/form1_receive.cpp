// The receive path: every 50 ms everything waiting at the port goes into
// `empfang`; a pause of more than 2 s ends a transfer.
#include "app/form1.h"
#include "archive/printout_file.h"
#include "platform/file_io.h"
#include "platform/qt_text.h"
#include "readout/read_out_code.h"

namespace velko {

void Form1::Timer2_Timer() {
    pausenzaehler += 0.5;
}

// The tick returns to the event loop rather than running other events inside
// itself: a start sequence begun by the plug-in watcher (whose ticks fall on
// the same instants) would otherwise run nested in this tick, and the receive
// path would stand still for the whole sequence.
void Form1::Timer1_Timer() {
    std::string chunk;
    if (MSComm1.is_open())
        chunk = MSComm1.read_all();
    if (kartendaten_bereit && !kartendaten.empty()) {
        chunk = std::move(kartendaten);
        kartendaten.clear();
    }
    if (chunk.empty() || chunk[0] == '\0')
        no_data_tick();
    else
        data_tick(chunk);
}

void Form1::show_receive_count() {
    set_status(" - Status: EMPFANGE DATEN: " + std::to_string(empfang.size()));
}

// Appends a chunk and keeps track of what the buffer holds, so that each tick
// looks only at the new bytes: a long printout costs linear time.
void Form1::append_received(const std::string& chunk) {
    if (empfang.size() < scanned_size_) {
        syn_seen_ = false;
        marker_seen_ = false;
        scanned_size_ = 0;
    }
    empfang += chunk;
    if (!syn_seen_ && empfang.find(SYN, scanned_size_) != std::string::npos)
        syn_seen_ = true;
    const std::size_t overlap = kDialogEndMarker.size() - 1;
    const std::size_t from = scanned_size_ > overlap ? scanned_size_ - overlap : 0;
    if (!marker_seen_ && empfang.find(kDialogEndMarker, from) != std::string::npos)
        marker_seen_ = true;
    scanned_size_ = empfang.size();
}

void Form1::data_tick(const std::string& chunk) {
    daten_kommen = true;
    Timer2->start();
    pausenzaehler = 0;
    append_received(chunk);
    if (!settings.tolvaris_modus) {
        if (syn_seen_)
            MSComm1.write(std::string(1, SYN));
        if (chunk.find(SOH) != std::string::npos) {
            antwort = soh_reply(settings.schluesselcode, settings.codebuchstaben);
            MSComm1.write(antwort);
        }
    }
    show_receive_count();
    if (settings.baudrate == "4800") {
        if (!quittiert && marker_seen_) {
            empfang.clear();
            quittiert = true;
        }
        if (quittiert)
            acknowledged_transfer();
    }
}

void Form1::acknowledged_transfer() {
    MSComm1.write("@");
    Timer1->stop();
    Timer2->start();
    pausenzaehler = 0;
    while (pausenzaehler <= 2.0 && MSComm1.is_open()) {
        std::string chunk;
        // Sleeps in the event loop until data, the silence or an unplug.
        clock.wait_until([&] {
            chunk = MSComm1.read_all();
            return !chunk.empty() || pausenzaehler > 2.0 || !MSComm1.is_open();
        });
        if (chunk.empty() || chunk == "@")
            continue;
        append_received(chunk);
        MSComm1.write("@");
        if (empfang.size() % 52 == 0)
            show_receive_count();
        pausenzaehler = 0;
    }
    // An unplug ends the loop early; what arrived is still stored by the next tick.
    if (pausenzaehler <= 2.0)
        pausenzaehler = 2.5;
    Timer2->stop();
    Timer1->start();
}

void Form1::no_data_tick() {
    daten_kommen = false;
    if (pausenzaehler <= 2.0)
        return;
    if (!geraetebefehl.empty() && settings.tolvaris_modus && MSComm1.is_open()) {
        Timer5->stop();
        device->Frame4->hide();
    }
    if (empfang.size() > 20 && !(geraetebefehl.empty() && settings.tolvaris_modus)) {
        show_receive_count();
        if (!settings.tolvaris_modus)
            store_printout();
        // Device transfers ("a", "d", "s002") are handed on once the device
        // download exists; until then they are not processed.
    }
    if (!geraetebefehl.empty() || !settings.tolvaris_modus) {
        empfang.clear();
        geraetebefehl.clear();
    }
    if (!sende_aktiv)
        set_status(kStatusWarten);
    pausenzaehler = 0;
    Timer2->stop();
}

void Form1::store_printout() {
    names->identify_machine(empfang);
    const std::string name = names->filenameoption_changed(platform.local_time_text());
    save_printout_file(name, stored_printout(empfang, store_scrambled));
}

}  // namespace velko
