/*
 * Turns the option boxes into the option field and back, and wraps key code and field into the
 * frames sent to the adapter.
 */
#include "readout/read_out_code.h"

namespace velko {

std::string nur_ziffern(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c < '0' || c > '9')
            c = '0';
    return out;
}

std::string encode_options(const CodeOptions& o) {
    // E.g. with loeschen, einsaetze and its short form, and kopie set, the field is "Le  K   ".
    std::string field;
    field += o.loeschen ? 'L' : 'l';
    char section = ' ';
    if (o.einsaetze)
        section = o.einsaetze_kurz ? 'e' : 'E';
    if (o.gewinne)
        section = o.gewinne_kurz ? 'g' : 'G';
    field += section;
    field += o.statistik ? 'S' : ' ';
    field += o.kassierungen ? 'L' : ' ';
    field += o.kopie ? 'K' : ' ';
    field += o.checksumme ? 'C' : ' ';
    field += "  ";
    return field;
}

CodeOptions decode_options(std::string_view field) {
    auto at = [&](std::size_t i) { return i < field.size() ? field[i] : '\0'; };
    CodeOptions o;
    o.loeschen = at(0) == 'L';
    o.einsaetze = at(1) == 'E' || at(1) == 'e';
    // An 'e' sets both einsaetze and its short form, the pair encode_options turns into 'e'.
    o.einsaetze_kurz = at(1) == 'e';
    o.gewinne = at(1) == 'G' || at(1) == 'g';
    o.gewinne_kurz = at(1) == 'g';
    o.statistik = at(2) == 'S';
    o.kassierungen = at(3) == 'L';
    o.kopie = at(4) == 'K';
    o.checksumme = at(5) == 'C';
    return o;
}

std::string command_frame(std::string_view key_code, std::string_view options) {
    std::string frame = "\x1BS";
    frame += key_code;
    frame += options;
    // E.g. key code "1234" and an eight-character field make 2+4+8 = 14 characters, so four blanks
    // follow, and the LF brings the frame to 19.
    if (frame.size() < 18)
        frame.append(18 - frame.size(), ' ');
    frame += '\n';
    return frame;
}

std::string soh_reply(std::string_view key_code, std::string_view options) {
    return " S" + std::string(key_code) + std::string(options);
}

}  // namespace velko
