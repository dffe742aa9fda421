/*
 * Builds and checks the file names of the archive folder. Characters a Linux or Windows name
 * cannot hold are replaced one for one by name_substitute, and a Windows device word gets that
 * character after it. A stem is put together from the printout's time and the ticked values and
 * cut to max_stem_length. The uniqueness step tests counter names in turn with an ExistsFn until
 * one is free or the last try is reached, and that last name is returned untested.
 */
#include "archive/file_names.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace velko {
namespace {

bool refused_in_file_name(unsigned char c) {
    // Control bytes and DEL are refused; bytes from 0x80 up pass, so Windows-1252 letters stay.
    if (c < 0x20 || c == 0x7F)
        return true;
    constexpr std::string_view refused = "/\\:*?\"<>|";
    return refused.find(static_cast<char>(c)) != std::string_view::npos;
}

// The counter as its last `digits` decimal digits, zero-padded: 100 gives
// "00" with two digits, 10000 gives "0000" with four.
std::string counter_text(int counter, int digits) {
    int modulus = 1;
    // With digits = 2 the modulus is 100, so counter 100 prints as "00".
    for (int i = 0; i < digits; ++i) modulus *= 10;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, counter % modulus);
    return buf;
}

// A name that cannot be tested counts as free.
bool taken(const ExistsFn& exists, const std::string& name) {
    try {
        // An empty ExistsFn also counts every name as free, and a throwing one is caught so that
        // the search goes on.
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
    // The clamp keeps the start in range: first = 10000 with last_try 10000 returns the "_0000"
    // name without testing it.
    int counter = std::clamp(first, 0, last_try);
    std::string candidate = counter_name(stem, counter, digits);
    // The loop ends at last_try without testing that name; for printouts, counter 100 ("_00")
    // comes back even if taken.
    while (counter < last_try && taken(exists, candidate))
        candidate = counter_name(stem, ++counter, digits);
    if (found)
        *found = counter;
    return candidate;
}

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The word Windows looks at for a device: up to the first dot, without the
// blanks before that dot.
std::size_t device_word_length(std::string_view name) {
    // find gives npos when there is no dot, and min turns that into the whole length.
    std::size_t end = std::min(name.find('.'), name.size());
    while (end > 0 && name[end - 1] == ' ') --end;
    return end;
}

bool is_device_word(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) c = ascii_upper(c);
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (upper == device)
            return true;
    // Only four-character COM or LPT words can be ports, so COM10 and COM0 are plain names.
    if (upper.size() != 4 || (upper.substr(0, 3) != "COM" && upper.substr(0, 3) != "LPT"))
        return false;
    // 1 to 9, and the superscript digits one, two and three of Windows-1252.
    const auto digit = static_cast<unsigned char>(upper[3]);
    return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

// A "-" after a reserved device word, so that Windows sees a plain name.
void unreserve(std::string& name) {
    if (reserved_device_name(name))
        name.insert(device_word_length(name), 1, name_substitute);
}

}  // namespace

bool reserved_device_name(std::string_view name) {
    return is_device_word(name.substr(0, device_word_length(name)));
}

std::string safe_file_name(std::string_view name) {
    std::string out = safe_name_part(name);
    unreserve(out);
    // This walks back only over trailing dots and blanks, so "a. ." becomes "a---".
    for (auto c = out.rbegin(); c != out.rend() && (*c == '.' || *c == ' '); ++c)
        *c = name_substitute;
    return out;
}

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
    // Only an empty time gives the fallback; a time made only of refused characters stays as
    // dashes.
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
        // No more parts are added once the limit is reached; the resize below cuts any excess.
        if (stem.size() >= max_stem_length)
            break;
    }
    // A device word ends at the first dot and has at most seven characters, so the dash is
    // inserted near the start, and the cut below removes characters from the end of the stem.
    unreserve(stem);
    if (stem.size() > max_stem_length)
        stem.resize(max_stem_length);
    return stem;
}

std::string unique_printout_name(std::string_view stem, const ExistsFn& exists) {
    // This tries counters 0 to 100: the bare name, "_01" to "_99", then 100 printed as "_00".
    return unique_name(stem, exists, 2, 100);
}

std::string unique_reconstruction_name(std::string_view base, const ExistsFn& exists) {
    // This tries counters 0 to 10000, and 10000 prints as "_0000".
    return unique_name(base, exists, 4, 10000);
}

std::string unique_reconstruction_name(std::string_view base, const ExistsFn& exists, int first,
                                       int& counter) {
    return unique_name(base, exists, 4, 10000, first, &counter);
}

std::string marked_incomplete(std::string_view stem) {
    // The stem is cut first so that stem and mark together never exceed max_stem_length.
    std::string s(stem.substr(0, max_stem_length - incomplete_mark.size()));
    s += incomplete_mark;
    return s;
}

bool is_marked_incomplete(std::string_view name) {
    // The mark may stand anywhere, so a counter or ".txt" after it does not matter.
    return name.find(incomplete_mark) != std::string_view::npos;
}

}  // namespace velko
