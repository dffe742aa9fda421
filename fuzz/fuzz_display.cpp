// The display rules on any text: nothing shown holds a control character or
// "@", splits give 24 characters first, and the one-pass marker removal
// agrees with cutting and searching again from the start.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "archive/display_rules.h"
#include "archive/naive_markers.h"
#include "fuzz_check.h"

namespace {

using velko::remove_markers_naively;

// The one-pass result must hold nothing the naive rule would still remove, and for texts up to 512
// bytes it must also equal the naive rule run on the raw text; longer texts skip only that second
// comparison.
void check_markers(std::string_view text, const std::string& without) {
    check(remove_markers_naively(without) == without, "a marker is left");
    if (text.size() <= 512) {
        check(remove_markers_naively(std::string(text)) == without, "differs from the plain rule");
    }
}

// Line by line: each line gives one entry, or two when longer than 24.
void check_lines(const std::string& without, const std::vector<std::string>& shown) {
    // The text is cut after each CR or LF and each piece is shown alone, and the pieces together
    // must equal the display of the whole. Text after the last line end is never shown alone, so
    // the whole display must give nothing for it.
    std::vector<std::string> rebuilt;
    std::size_t start = 0;
    for (std::size_t i = 0; i < without.size(); ++i) {
        if (without[i] != '\r' && without[i] != '\n')
            continue;
        // Each piece runs from start through i, so its line end is included; "ab\ncd\n", for
        // example, gives "ab\n" and then "cd\n".
        const auto one =
            velko::display_lines(std::string_view(without).substr(start, i + 1 - start));
        // A line gives either one entry of at most receipt_width characters, or two entries whose
        // first is exactly receipt_width long.
        check(one.size() == 1 || one.size() == 2, "a line gave no entry or more than two");
        if (one.size() == 1)
            check(one[0].size() <= velko::receipt_width, "long line not split");
        if (one.size() == 2)
            check(one[0].size() == velko::receipt_width, "split is not at 24");
        rebuilt.insert(rebuilt.end(), one.begin(), one.end());
        start = i + 1;
    }
    check(rebuilt == shown, "lines differ when shown one at a time");
    // Shown characters must be 0x20 or above and not '@'; bytes 0x7F and above pass this check.
    for (const std::string& line : shown) {
        for (unsigned char c : line) check(c >= 0x20 && c != '@', "control character or @ shown");
    }
}

// cut_header must return a suffix of the text; when it cuts, at most 9 bytes go, ending at the
// first '!', so "AB!rest" loses "AB!".
void check_header(std::string_view text) {
    const std::string_view rest = velko::cut_header(text);
    const std::size_t cut = text.size() - rest.size();
    check(text.substr(cut) == rest, "cut_header is not a suffix");
    if (cut > 0) {
        check(cut <= 9 && text[cut - 1] == '!', "header cut at the wrong place");
        check(text.substr(0, cut - 1).find('!') == std::string_view::npos, "not the first !");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_header(text);
    const std::string without = velko::remove_field_markers(text);
    check_markers(text, without);
    check_lines(without, velko::printout_display(text));

    std::size_t line_feeds = 0;
    for (char c : text) line_feeds += c == '\n';
    const auto raw = velko::reconstruction_display(text);
    // There must be one raw line per line feed, so a text without any LF shows no lines.
    check(raw.size() == line_feeds, "reconstruction shows a line per line feed");
    for (const std::string& line : raw) {
        for (unsigned char c : line) check(c == 0 || (c >= 0x20 && c <= 0x7E), "raw byte shown");
    }
    return 0;
}
