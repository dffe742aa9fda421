/*
 * Writes the search terms one quoted entry per line with CR LF and reads them back with
 * FieldReader. parse_velkos_ini takes every field, while read_velkos_ini stops at the limits and
 * sets `cut`.
 */
#include "settings/velkos_ini.h"

#include "settings/input_fields.h"

namespace velko {

std::string format_velkos_ini(const std::vector<std::string>& entries) {
    std::string out;
    // Each entry, even an empty one, is written in quotes, so "" reads back as one empty field.
    for (const auto& e : entries) out += "\"" + e + "\"\r\n";
    return out;
}

std::vector<std::string> parse_velkos_ini(std::string_view bytes) {
    std::vector<std::string> entries;
    FieldReader r(bytes);
    while (auto f = r.next()) entries.push_back(std::move(*f));
    return entries;
}

SearchTerms read_velkos_ini(std::string_view bytes) {
    SearchTerms terms;
    FieldReader r(bytes);
    while (auto f = r.next()) {
        // Checking before the push keeps at most 1000 entries; an entry of 1001 characters stops
        // reading there and drops it and everything after it.
        if (terms.entries.size() == max_search_terms || f->size() > max_search_term_length) {
            terms.cut = true;
            break;
        }
        terms.entries.push_back(std::move(*f));
    }
    return terms;
}

}  // namespace velko
