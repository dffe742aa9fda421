/*
 * Builds the German user messages about a port, each naming it as "COM n (device)" through
 * port_name. PortNotices decides whether a refusal is reported at all. It asks device_group only
 * for a permission refusal and passes the result to refusal_text.
 */
#include "serial/port_notices.h"

#include <cstdio>

namespace velko {
namespace {

std::string port_name(int com, const std::string& device) {
    return "COM " + std::to_string(com) + " (" + device + ")";
}

std::string hex4(int v) {
    char buf[8];
    // Only the low 16 bits are printed, as four lowercase hex digits: 0x403 gives "0403".
    std::snprintf(buf, sizeof buf, "%04x", v & 0xFFFF);
    return buf;
}

}  // namespace

std::string refusal_text(int com, const std::string& device, OpenResult why,
                         const std::string& group) {
    const std::string port = port_name(com, device);
    if (why == OpenResult::in_use)
        return port +
               " ist belegt: ein anderes Programm benutzt den Anschluss. Bitte das andere "
               "Programm beenden und den Anschluss danach neu w\xE4hlen.";
    // With no known group, the text falls back to naming dialout.
    const std::string g = group.empty() ? "dialout" : group;
    return port +
           " l\xE4sst sich nicht \xF6"
           "ffnen: keine Berechtigung f\xFCr die Ger\xE4"
           "tedatei " +
           device + ". Abhilfe unter Linux: den Benutzer in die Gruppe \x84" + g +
           "\x93 aufnehmen, der die Ger\xE4tedatei geh\xF6rt (sudo usermod -aG " + g +
           " BENUTZERNAME), dann ab- und wieder anmelden.";
}

std::string lost_text(int com, const std::string& device) {
    return port_name(com, device) +
           " ist weg (Adapter abgezogen?). VELKO \xF6"
           "ffnet den Anschluss wieder, sobald er "
           "wieder da ist.";
}

std::string disconnected_text(int com) {
    return "Die Verbindung \xFC"
           "ber COM " +
           std::to_string(com) +
           " ist getrennt (Kabel oder Adapter abgezogen?). W\xE4hlen Sie den COM-Port neu, "
           "sobald er wieder steckt.";
}

std::string reopened_text(int com, const std::string& device) {
    return port_name(com, device) +
           " ist wieder da und mit den gew\xE4hlten Einstellungen "
           "ge\xF6"
           "ffnet.";
}

std::string port_details_text(const PortDetails& d) {
    std::string t = "Ger\xE4tedatei: " + d.device;
    auto add = [&t](const char* label, const std::string& value) {
        if (!value.empty())
            t += std::string("\n") + label + ": " + value;
    };
    add("Beschreibung", d.description);
    add("Hersteller", d.manufacturer);
    add("Seriennummer", d.serial_number);
    // A negative ID means the system reported none, so the line is skipped.
    if (d.usb_vendor >= 0)
        add("USB-Hersteller-ID", hex4(d.usb_vendor));
    if (d.usb_product >= 0)
        add("USB-Produkt-ID", hex4(d.usb_product));
    if (d.description.empty() && d.manufacturer.empty() && d.serial_number.empty() &&
        d.usb_vendor < 0 && d.usb_product < 0)
        t += "\nDas System meldet nichts weiter \xFC"
             "ber diesen Anschluss.";
    return t;
}

std::string PortNotices::refusal(int com, const std::string& device, OpenResult why) {
    if (why != OpenResult::in_use && why != OpenResult::denied)
        return {};
    // insert reports false for a device already in told_, so each device file gets one message per
    // PortNotices object.
    if (!told_.insert(device).second)
        return {};
    return refusal_text(com, device, why, why == OpenResult::denied ? device_group(device) : "");
}

}  // namespace velko
