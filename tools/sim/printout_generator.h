#pragma once
// Made-up printouts of a gaming machine as its 24-character receipt printer
// would print them: takings, wins, cash box and statistics, with the machine's
// facts marked as fields (ESC "K" + code, or the hexadecimal form LF "K" + two
// digits). Every value comes from a seed, so a test can make the same one again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace velko::sim {

enum class MarkerForm {
    escape,       // ESC K &
    hexadecimal,  // LF K26: the line feed of the line before is part of it
    none,         // an old machine without field markers
};

// A local date and time on the machine's clock.
struct MachineTime {
    int year = 2006, month = 12, day = 5, hour = 14, minute = 30;
};

struct PrintoutRecipe {
    std::uint32_t seed = 1;
    std::size_t length = 0;  // exact length in bytes; 0 = as long as the sections make it
    bool crlf = false;       // CR LF line ends instead of LF
    MarkerForm markers = MarkerForm::escape;
    std::string machine_name = "SUPER GAME";
    int printout_no = 0;               // 0 = from the seed
    std::string options = "lES     ";  // option field of the read-out command: picks sections
    bool ascii_only = false;           // for a 7-bit line
    // Set: the printout is dated within the four weeks before this time.
    // Unset: a date from the seed in the years 2003 to 2009.
    std::optional<MachineTime> latest;
};

struct Printout {
    std::string text;  // the bytes the machine sends
    // What the field markers carry, as the program is to find it.
    std::string time;  // 20YYMMDD_hhmm
    std::string printout_no;
    std::string machine_name;
    std::string machine_no;
    std::string hall_no;
};

// A printout never holds NUL, SOH, ENQ, SYN, DC1 or "@": those steer the line.
Printout generate_printout(const PrintoutRecipe& recipe);

// The local time of this computer, for printouts that look current.
MachineTime machine_time_now();

// "1.234,50 EUR" from cents.
std::string euro_text(std::int64_t cents);

}  // namespace velko::sim
