#pragma once
// Names of printout files in the archive folder. A name is always a bare file
// name: nothing in a printout's text can make it point into another folder.
#include <functional>
#include <string>
#include <string_view>

namespace velko {

struct NameOptions {
    bool hall_no = false, machine_no = false, machine_name = false, printout_no = false,
         own_text = false;
};

struct NameValues {
    std::string printout_time, hall_no, machine_no, machine_name, printout_no, own_text;
};

// Stands in for a replaced character and for an empty time text.
inline constexpr char name_substitute = '-';
inline constexpr std::string_view name_fallback = "Ausdruck";
// Longest stem in characters. Each character may take up to three bytes once
// the name is converted for the file system; 80 plus "_00.txt" stays below
// the 255-byte limit of Linux and Windows, so an over-long value from a
// printout cannot make the file impossible to write.
inline constexpr std::size_t max_stem_length = 80;

// The name before the uniqueness step, without ".txt": printout_time if not
// empty, else time_text (else "Ausdruck"); then, for each ticked option in the
// order hall, machine number, machine name, printout number, own text: "_" and
// its value, also when that is empty. Every piece goes through
// safe_name_part, a reserved device word gets a "-" after it as in
// safe_file_name; the result is cut to max_stem_length.
std::string name_stem(const NameOptions& o, const NameValues& v, std::string_view time_text);

// Ends the stem of a printout that arrived only in part (the line broke off):
// the file list says so, and the counters of the uniqueness step follow it.
// Windows-1252, as every name.
inline constexpr std::string_view incomplete_mark = "_unvollst\xE4ndig";
// The stem with the mark, still no longer than max_stem_length.
std::string marked_incomplete(std::string_view stem);
// Whether a name (with or without counter and ".txt") carries the mark.
bool is_marked_incomplete(std::string_view name);
// A time text's length: "yyyymmdd_hhmmss". A stored name longer than one
// begins with the time it was read, which renaming gives it again.
inline constexpr std::size_t time_text_length = 15;

using ExistsFn = std::function<bool(const std::string& file_name)>;  // file_name includes ".txt"

// stem + ".txt" if free, else stem + "_01" .. "_99", then "_00", + ".txt".
// When all hundred are taken the "_00" name is returned although it exists:
// the caller has to check before writing.
std::string unique_printout_name(std::string_view stem, const ExistsFn& exists);

// base + ".txt" if free, else base + "_0001", "_0002", ... + ".txt". After
// "_9999" the ten-thousandth try is "_0000"; it is returned even if taken.
std::string unique_reconstruction_name(std::string_view base, const ExistsFn& exists);
// The same, for a caller that knows every name before the counter `first`
// taken (0 is the bare name, 10000 "_0000"): the search starts there, and
// `counter` receives the counter of the name returned.
std::string unique_reconstruction_name(std::string_view base, const ExistsFn& exists, int first,
                                       int& counter);

// Replaces, one for one, every character that a Linux or Windows file name
// cannot hold (/ \ : * ? " < > |, bytes below 0x20 and 0x7F) by "-". With no
// "/" or "\" left, a part cannot reach another folder; dots and blanks are
// left alone (the name always goes on with more text and ".txt").
std::string safe_name_part(std::string_view part);

// True when Windows takes the name for a device whatever follows: CON, PRN,
// AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9 (also with the
// digits ¹ ² ³ of Windows-1252), in any case, alone or before the first
// dot, blanks before that dot counting for nothing ("nul .txt").
bool reserved_device_name(std::string_view name);

// A whole file name as it may reach the disk on Linux and on Windows: every
// refused character replaced as by safe_name_part, a "-" after a reserved
// device word ("CON.txt" becomes "CON-.txt") and each trailing dot or blank
// replaced by "-". A name valid on both systems comes back unchanged, so a
// folder of printouts moves between them as it is.
std::string safe_file_name(std::string_view name);

}  // namespace velko
