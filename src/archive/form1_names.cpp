// PLACEHOLDER until the archive code lands: replaced by the real file.
#include "app/form1.h"

namespace velko {
std::string Form1::filenameoption_changed(const std::string& time_text) { return time_text + ".txt"; }
std::string Form1::filenameoption_changed_s002(const std::string& base) { return base + ".txt"; }
void Form1::identify_machine(const std::string&) {}
void Form1::name_option_Click() {}
}  // namespace velko
