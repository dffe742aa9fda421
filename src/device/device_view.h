#pragma once
// What the Tolvaris code shows, as events: the device tab implements this
// with its controls, tests record it. Texts are Windows-1252 bytes.
#include <cmath>
#include <string>

#include "device/status_report.h"

namespace velko {

class DeviceView {
  public:
    virtual ~DeviceView() = default;
    // A new line at the top of the status log.
    virtual void status_melden(const std::string& line) = 0;
    // The one-line status label and its text colour.
    virtual void error_label(const std::string& text, Rgb colour) = 0;
    virtual void balken_zeigen() = 0;
    // The bar's width in twips of its design size (5175 is full).
    virtual void balken_breite(int twips) = 0;
    virtual void balken_verbergen() = 0;
    // "Ausdrucke:" and "Speicher:" after a status query.
    virtual void printout_labels(const std::string& printouts, const std::string& memory) = 0;
    // The marquee speed the device reports; showing it sends nothing back.
    virtual void marquee_from_device(int value) = 0;
    // The option letters stored in the device, for the read-out options.
    virtual void option_letters_from_device(const std::string& codebuchstaben) = 0;
    // The card has an error the user must see: the device tab comes forward.
    virtual void show_device_tab() = 0;
    // No tab change while a status query runs.
    virtual void tabs_enabled(bool enabled) = 0;
    // A card error of class M2 found after a transfer.
    virtual void m2_message() = 0;
    // The printouts of a transfer are saved: the read-out tab comes forward.
    virtual void show_readout_tab() = 0;
    // The download and reconstruction buttons offer their cancel while they run.
    virtual void download_running(bool running) = 0;
    virtual void reconstruction_running(bool running) = 0;
    // How long a reconstruction will still take; empty when none runs.
    virtual void time_left(const std::string& text) = 0;
    // A message box with an OK button.
    virtual void message(const std::string& title, const std::string& text) = 0;
    // The window's status line: how far the storing of a stream is, how an
    // operation ended.
    virtual void status_line(const std::string& text) { (void)text; }
};

// The progress bar's width rule: step × 5175 / total, rounded down; nothing
// for a total of 0 or less.
inline int bar_width_twips(double schritt, double gesamt) {
    return static_cast<int>(std::floor(schritt * 5175.0 / gesamt));
}

}  // namespace velko
