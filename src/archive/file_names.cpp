#include "archive/file_names.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace velko {
namespace {

bool refused_in_file_name(unsigned char c) {
    if (c < 0x20 || c == 0x7F)
        return true;
    constexpr std::string_view refused = "/\\:*?\"<>|";
    return refused.find(static_cast<char>(c)) != std::string_view::npos;
}

// The counter as its last `digits` decimal digits, zero-padded: 100 gives
// "00" with two digits, 10000 gives "0000" with four.
std::string counter_text(int counter, int digits) {
    int modulus = 1;
    for (int i = 0; i < digits; ++i) modulus *= 10;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, counter % modulus);
    return buf;
}

// A name that cannot be tested counts as free.
bool taken(const ExistsFn& exists, const std::string& name) {
    try {
        return exists && exists(name);
    } catch (...) {
        return false;
    }
}

std::string counter_name(std::string_view stem, int counter, int digits) {
    if (counter == 0)
        return std::string(stem) + ".txt";
    return std::string(stem) + "_" + counter_text(counter, digits) + ".txt";
}

// Counter 0 is the stem's own name; the name of `last_try` is returned untested.
std::string unique_name(std::string_view stem, const ExistsFn& exists, int digits, int last_try,
                        int first = 0, int* found = nullptr) {
    int counter = std::clamp(first, 0, last_try);
    std::string candidate = counter_name(stem, counter, digits);
    while (counter < last_try && taken(exists, candidate))
        candidate = counter_name(stem, ++counter, digits);
    if (found)
        *found = counter;
    return candidate;
}

}  // namespace

std::string safe_name_part(std::string_view part) {
    std::string out(part);
    for (char& c : out) {
        if (refused_in_file_name(static_cast<unsigned char>(c)))
            c = name_substitute;
    }
    return out;
}

std::string name_stem(const NameOptions& o, const NameValues& v, std::string_view time_text) {
    std::string stem =
        safe_name_part(!v.printout_time.empty() ? std::string_view(v.printout_time) : time_text);
    if (stem.empty())
        stem = name_fallback;
    const std::pair<bool, const std::string*> parts[] = {
        {o.hall_no, &v.hall_no},           {o.machine_no, &v.machine_no},
        {o.machine_name, &v.machine_name}, {o.printout_no, &v.printout_no},
        {o.own_text, &v.own_text},
    };
    for (const auto& [ticked, value] : parts) {
        if (!ticked)
            continue;
        stem += '_';
        stem += safe_name_part(*value);
        if (stem.size() >= max_stem_length)
            break;
    }
    if (stem.size() > max_stem_length)
        stem.resize(max_stem_length);
    return stem;
}

std::string unique_printout_name(std::string_view stem, const ExistsFn& exists) {
    return unique_name(stem, exists, 2, 100);
}

std::string unique_reconstruction_name(std::string_view base, const ExistsFn& exists) {
    return unique_name(base, exists, 4, 10000);
}

std::string unique_reconstruction_name(std::string_view base, const ExistsFn& exists, int first,
                                       int& counter) {
    return unique_name(base, exists, 4, 10000, first, &counter);
}

std::string marked_incomplete(std::string_view stem) {
    std::string s(stem.substr(0, max_stem_length - incomplete_mark.size()));
    s += incomplete_mark;
    return s;
}

bool is_marked_incomplete(std::string_view name) {
    return name.find(incomplete_mark) != std::string_view::npos;
}

}  // namespace velko
