#include "archive/identify.h"

namespace velko {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Position of the field's marker: the escape form anywhere wins over the
// hexadecimal form.
std::size_t find_marker(std::string_view text, char code) {
    const char escape_form[] = {'\x1B', 'K', code};
    std::size_t p = text.find(std::string_view(escape_form, 3));
    if (p != npos)
        return p;
    constexpr char hex[] = "0123456789ABCDEF";
    const unsigned char c = static_cast<unsigned char>(code);
    const char hex_form[] = {'\n', 'K', hex[c >> 4], hex[c & 0x0F]};
    return text.find(std::string_view(hex_form, 4));
}

// Day, month and year before and after the first two dots, hour and minute
// around the next colon: "05.12.06 14:30" gives 20061205_1430.
std::string date_and_time(std::string_view text, std::size_t start) {
    const std::size_t d1 = text.find('.', start);
    if (d1 == npos)
        return {};
    const std::size_t d2 = text.find('.', d1 + 1);
    if (d2 == npos || d2 + 2 >= text.size())
        return {};
    const std::size_t c = text.find(':', d2 + 1);
    if (c == npos || c + 2 >= text.size())
        return {};
    std::string t = "20";
    t += text.substr(d2 + 1, 2);
    t += text.substr(d2 - 2, 2);
    t += text.substr(d1 - 2, 2);
    t += '_';
    t += text.substr(c - 2, 2);
    t += text.substr(c + 1, 2);
    return t;
}

// The word before the line feed. The scan back stops at a blank and never
// goes before `start`, so a line without a blank cannot pull in the marker
// or earlier lines. CRs before the line feed are not part of the word.
std::string last_word_of_line(std::string_view text, std::size_t start) {
    const std::size_t e = text.find('\n', start);
    if (e == npos)
        return {};
    std::size_t b = e;
    while (b > start && text[b - 1] != ' ') --b;
    std::string_view word = text.substr(b, e - b);
    while (!word.empty() && word.back() == '\r') word.remove_suffix(1);
    return std::string(word);
}

std::string up_to_double_blank(std::string_view text, std::size_t start) {
    const std::size_t b = text.find("  ", start);
    if (b == npos)
        return {};
    return std::string(text.substr(start, b - start));
}

enum class Rule { date_and_time, last_word, up_to_double_blank };

std::string field(std::string_view text, char code, Rule rule) {
    const std::size_t p = find_marker(text, code);
    if (p == npos)
        return {};
    const std::size_t start = p + 4;  // the same offset for both marker forms
    if (start > text.size())
        return {};
    switch (rule) {
        case Rule::date_and_time:
            return date_and_time(text, start);
        case Rule::last_word:
            return last_word_of_line(text, start);
        case Rule::up_to_double_blank:
            return up_to_double_blank(text, start);
    }
    return {};
}

std::string_view trim_blanks(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Whether the entry has at least one term and every term occurs in the text.
bool all_terms_occur(std::string_view text, std::string_view terms) {
    bool any = false;
    std::size_t i = 0;
    while ((i = terms.find_first_not_of(' ', i)) != npos) {
        std::size_t end = terms.find(' ', i);
        if (end == npos)
            end = terms.size();
        if (text.find(terms.substr(i, end - i)) == npos)
            return false;
        any = true;
        i = end;
    }
    return any;
}

}  // namespace

std::string name_from_search_terms(std::string_view text,
                                   const std::vector<std::string>& search_entries) {
    for (const std::string& entry_text : search_entries) {
        const std::string_view entry(entry_text);
        const std::size_t eq = entry.find('=');
        if (eq == npos)
            continue;
        if (all_terms_occur(text, entry.substr(eq + 1))) {
            return std::string(trim_blanks(entry.substr(0, eq)));
        }
    }
    return {};
}

Identification identify(std::string_view text, const std::vector<std::string>& search_entries) {
    Identification id;
    id.printout_time = field(text, '&', Rule::date_and_time);
    id.printout_no = field(text, '%', Rule::last_word);
    id.machine_name = field(text, '"', Rule::up_to_double_blank);
    id.machine_no = field(text, '$', Rule::last_word);
    id.hall_no = field(text, '#', Rule::last_word);
    if (id.machine_name.empty())
        id.machine_name = name_from_search_terms(text, search_entries);
    return id;
}

}  // namespace velko
