#pragma once
// Finds the machine's facts in a printout's text: the VDAI field markers, and
// for machines without a name field the user's search terms.
#include <string>
#include <string_view>
#include <vector>

namespace velko {

struct Identification {
    std::string printout_time, printout_no, machine_name, machine_no, hall_no;
};

// Each field is looked up once in the escape form (ESC "K" code) and, only if
// that is nowhere in the text, once in the hexadecimal form (LF "K" two hex
// digits). A field whose line end, double blank, "." or ":" is missing stays
// empty. search_entries are "Name = term term ..."; they are tried in order
// only when the text has no machine name of its own.
Identification identify(std::string_view text, const std::vector<std::string>& search_entries);

// The name of the first entry whose terms all occur in the text; empty when
// none matches. An entry without "=" or without terms never matches.
std::string name_from_search_terms(std::string_view text,
                                   const std::vector<std::string>& search_entries);

}  // namespace velko
