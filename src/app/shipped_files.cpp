/*
 * Brings each file in kShippedFiles from an installation folder into a working folder. A stamp
 * file there records the version and checksum of every file VELKO wrote. fill_with_shipped_files
 * reads the stamp once and reads each file's shipped and present content. decide_shipped chooses
 * the action, and the write goes through FileWriter, with a copy of the stamp updated only after a
 * successful write. The stamp is rewritten once at the end, and only when that copy differs.
 * compare_versions orders versions for the keep_newer case, and shipped_checksum ties a present
 * file to its stamp line.
 */
#include "app/shipped_files.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/file_io.h"

namespace velko {

namespace {

// Skipped by parse_stamp only as the first line; anywhere else it is read as an entry line.
constexpr std::string_view kStampHeader = "velko-mitgeliefert 1";

// -1 for a part that is no number, so "28.02.x" sorts below "28.02.0".
long version_part(std::string_view part) {
    // An empty part is 0, so "28.02" equals "28.02.0". More than nine characters counts as no
    // number, which keeps n within a long.
    if (part.empty() || part.size() > 9)
        return part.empty() ? 0 : -1;
    long n = 0;
    for (char c : part) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Splits off the text up to the first dot, e.g. "28.02" gives "28" and leaves "02". After the last
// part the rest is empty, and a trailing dot adds no part.
std::string_view next_part(std::string_view& rest) {
    const size_t dot = rest.find('.');
    std::string_view part = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    return part;
}

std::optional<std::uint64_t> parse_hex16(std::string_view s) {
    // Exactly sixteen lowercase hex digits, as format_stamp writes them; uppercase and any other
    // length are rejected.
    if (s.size() != 16)
        return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return std::nullopt;
        v = (v << 4) | static_cast<std::uint64_t>(d);
    }
    return v;
}

const StampEntry* find_entry(const Stamp& stamp, std::string_view name) {
    for (const StampEntry& e : stamp)
        if (e.name == name)
            return &e;
    return nullptr;
}

// Replaces the entry of the same name in place, keeping the order, or appends it, so each name has
// at most one entry.
void set_entry(Stamp& stamp, StampEntry entry) {
    for (StampEntry& e : stamp)
        if (e.name == entry.name) {
            e = std::move(entry);
            return;
        }
    stamp.push_back(std::move(entry));
}

}  // namespace

std::uint64_t shipped_checksum(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

int compare_versions(std::string_view a, std::string_view b) {
    // Runs until both are used up, and the shorter one supplies empty parts. "28.02.05" against
    // "28.2.5" gives 0, and "28.02" against "28.02.x" gives 1, since 0 is greater than -1.
    while (!a.empty() || !b.empty()) {
        const long x = version_part(next_part(a));
        const long y = version_part(next_part(b));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::string format_stamp(const Stamp& stamp) {
    std::string out(kStampHeader);
    out += '\n';
    for (const StampEntry& e : stamp) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(e.checksum));
        out += hex;
        // The name is the rest of the line when read back, so a blank in a name survives; a blank
        // in a version would not.
        out += ' ' + e.version + ' ' + e.name + '\n';
    }
    return out;
}

Stamp parse_stamp(std::string_view text) {
    Stamp stamp;
    bool first = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (std::exchange(first, false) && line == kStampHeader)
            continue;
        const size_t b1 = line.find(' ');
        const size_t b2 = b1 == std::string_view::npos ? b1 : line.find(' ', b1 + 1);
        // Skips lines with fewer than two blanks, an empty name (a line ending at the second
        // blank) or an empty version (two blanks side by side).
        if (b2 == std::string_view::npos || b2 + 1 >= line.size() || b2 == b1 + 1)
            continue;
        const auto sum = parse_hex16(line.substr(0, b1));
        if (!sum)
            continue;
        StampEntry e{std::string(line.substr(b2 + 1)),
                     std::string(line.substr(b1 + 1, b2 - b1 - 1)), *sum};
        // With duplicate names, the later line wins.
        set_entry(stamp, std::move(e));
    }
    return stamp;
}

ShippedAction decide_shipped(const std::optional<std::string>& shipped,
                             const std::optional<std::string>& present, const StampEntry* entry,
                             std::string_view version) {
    if (!shipped)
        return ShippedAction::missing_source;
    if (!present)
        return ShippedAction::copy;
    // Content equal to this version's counts as current only when its stamp line has the same
    // checksum; otherwise it is adopted, which updates the stamp.
    if (*present == *shipped)
        return entry && entry->checksum == shipped_checksum(*shipped) ? ShippedAction::keep_current
                                                                      : ShippedAction::adopt;
    // Only a file exactly as VELKO copied it may go; anything else is the user's.
    if (!entry || entry->checksum != shipped_checksum(*present))
        return ShippedAction::keep_own;
    // Here the file matches its stamp line, so it is VELKO's unchanged copy. It is replaced unless
    // the stamped version is greater; with equal versions but other content it is still replaced.
    if (compare_versions(entry->version, version) > 0)
        return ShippedAction::keep_newer;
    return ShippedAction::replace;
}

FillReport fill_with_shipped_files(const std::filesystem::path& source,
                                   const std::filesystem::path& folder, std::string_view version,
                                   FileWriter& writer) {
    namespace fs = std::filesystem;
    FillReport report;
    const fs::path stamp_path = folder / kStampFileName;
    // Without a stamp every present file is the user's, unless it equals the shipped content,
    // which is then adopted.
    const Stamp before = parse_stamp(read_whole_file(stamp_path).value_or(""));
    Stamp after = before;

    for (const char* name : kShippedFiles) {
        std::error_code ec;
        // ec takes any filesystem error; a source that is not a plain file or cannot be read
        // becomes missing_source.
        const std::optional<std::string> shipped =
            fs::is_regular_file(source / name, ec) ? read_whole_file(source / name) : std::nullopt;
        // symlink_status, so a dangling link counts as present instead of not_found; it then fails
        // the plain-file test and is kept as the user's.
        const fs::file_type type = fs::symlink_status(folder / name, ec).type();
        std::optional<std::string> present;
        if (type != fs::file_type::not_found) {
            // Unreadable, or not a plain file: not ours to touch.
            if (!fs::is_regular_file(folder / name, ec) ||
                !(present = read_whole_file(folder / name))) {
                report.kept_own.push_back(name);
                continue;
            }
        }
        const ShippedAction action =
            decide_shipped(shipped, present, find_entry(before, name), version);
        const StampEntry stamped{name, std::string(version),
                                 shipped ? shipped_checksum(*shipped) : 0};
        switch (action) {
            case ShippedAction::copy: {
                // Never over a file that appeared meanwhile.
                const CreateResult r = writer.create_new(folder / name, *shipped);
                if (r.outcome == CreateResult::created) {
                    report.copied.push_back(name);
                    set_entry(after, stamped);
                } else if (r.outcome == CreateResult::failed) {
                    report.errors.push_back(std::string(name) + ": " + r.error);
                }
                break;
            }
            case ShippedAction::replace: {
                const WriteResult r = writer.replace(folder / name, *shipped);
                if (r.ok) {
                    report.replaced.push_back(name);
                    set_entry(after, stamped);
                } else {
                    report.errors.push_back(std::string(name) + ": " + r.error);
                }
                break;
            }
            // Nothing is written; only the stamp line is set.
            case ShippedAction::adopt:
                set_entry(after, stamped);
                break;
            case ShippedAction::keep_own:
                report.kept_own.push_back(name);
                break;
            case ShippedAction::missing_source:
                report.missing.push_back(name);
                break;
            case ShippedAction::keep_current:
            case ShippedAction::keep_newer:
                break;
        }
    }
    // StampEntry equality compares every field, so a change in name, version, checksum or order
    // rewrites the stamp. A failed stamp write is reported, but files already written stay.
    if (after != before) {
        const WriteResult r = writer.replace(stamp_path, format_stamp(after));
        if (!r.ok)
            report.errors.push_back(std::string(kStampFileName) + ": " + r.error);
    }
    return report;
}

}  // namespace velko
