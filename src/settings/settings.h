#pragma once
// The values the user sets, held once for the whole program: the controls
// show them and write the user's changes here, rules and saving read them.
// velko.ini keeps most, one per line of the file. Texts are Windows-1252 bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace velko {

struct Settings {
    std::int16_t comport = 1;       // line 1
    std::string baudrate = "9600";  // line 2
    std::string printer_name = "kein Drucker ausgew\xE4hlt";
    std::string font_name = "kein font ausgew\xE4hlt";
    std::int16_t display_font_size = 10;
    std::int16_t printer_font_size = 10;
    std::int16_t print_multicolumn = 0;  // line 7: "Check9" ticked at 1 or more
    std::int16_t print_columns = 3;
    std::int16_t print_lines = 75;
    std::int16_t column_gap = 5;
    std::int16_t binding_margin = 5;
    std::string automatenbezeichnung = "Automat1";  // line 12
    std::string schluesselcode = "13572468";
    std::string codebuchstaben = "lES     ";  // always 8 characters
    // Lines 15 to 18, the file-name options: a value above 0 ticks the box.
    std::int16_t name_machine_no = 0;
    std::int16_t name_hall_no = 0;
    std::int16_t name_machine_name = 0;
    std::int16_t name_own_text = 0;
    bool tolvaris_modus = false;  // line 19: device mode
    std::string kartenordner;     // line 20: the folder last chosen for a card import
    std::string card_drive;       // line 21: the drive for card preparation, as listed

    // Not in velko.ini:
    bool name_printout_no = false;          // "Ausdruck-Nr.", unticked at every start
    bool card_drive_chosen = false;         // the drive list shows `card_drive` chosen
    std::vector<std::string> search_terms;  // velkos.ini, in list order
};

}  // namespace velko
