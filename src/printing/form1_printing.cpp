// PLACEHOLDER until the printing code lands: replaced by the real file.
#include "app/form1.h"

namespace velko {
void Form1::fill_printer_list() {}
void Form1::fill_font_list() {}
void Form1::printer_changed() {}
void Form1::font_changed() {}
void Form1::apply_display_font() {}
void Form1::Check9_Click() {}
void Form1::Druckbutton_Click() {}
void Form1::seitenansicht_Click() {}
void Form1::connect_print_events() {}
}  // namespace velko
