#pragma once
// The printout the display shows, line by line as the receipt printer prints
// it. The display is a view of it; "Drucken" prints these lines.
#include <string>
#include <vector>

namespace velko {

struct ShownPrintout {
    std::vector<std::string> lines;
    bool cut = false;  // only the file's beginning is shown
};

}  // namespace velko
