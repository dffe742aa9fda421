// PLACEHOLDER until the archive code lands: replaced by the real file.
#include "app/form1.h"

namespace velko {
void Form1::File1_refresh() {}
void Form1::File1_Click() {}
void Form1::show_printout(int) {}
void Form1::renamebutton_Click() {}
void Form1::rename_printout(int) {}
void Form1::loeschbutton_Click() {}
void Form1::connect_archive_events() {}
void Form1::select_file_entry(const std::string&) {}
}  // namespace velko
