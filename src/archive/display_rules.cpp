#include "archive/display_rules.h"

#include <algorithm>

namespace velko {
namespace {

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

void add_display_line(std::vector<std::string>& out, std::string_view line) {
    if (line.empty())
        line = " ";
    if (line.front() == '\xE4')
        line.remove_prefix(1);
    if (line.size() >= 3 && line[0] == 'K' && is_hex_digit(line[1]) && is_hex_digit(line[2])) {
        line.remove_prefix(3);
    }
    if (line.size() > receipt_width) {
        out.emplace_back(line.substr(0, receipt_width));
        line.remove_prefix(receipt_width);
    }
    out.emplace_back(line);
}

}  // namespace

std::string_view cut_header(std::string_view text) {
    const std::size_t bang = text.find('!');
    if (bang != std::string_view::npos && bang < 9)
        return text.substr(bang + 1);
    return text;
}

// The output works as a stack: the text before the newest character never
// holds a marker, so a marker can only appear at its end, and the first one
// to appear there is the leftmost of the whole remaining text. Cutting it
// there is the same as cutting it and searching again from the start.
// While no ESC is among the output's last two characters no marker can
// complete, so the text up to the next ESC is copied in one go.
std::string remove_field_markers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto esc_in_tail = [&out] {
        const std::size_t n = out.size();
        return (n >= 1 && out[n - 1] == '\x1B') || (n >= 2 && out[n - 2] == '\x1B');
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (!esc_in_tail()) {
            const std::size_t next = std::min(text.find('\x1B', i), text.size());
            out.append(text.substr(i, next - i));
            i = next;
            if (i == text.size())
                break;
        }
        out += text[i++];
        const std::size_t n = out.size();
        if (n >= 3 && out[n - 3] == '\x1B' && (out[n - 2] == 'K' || out[n - 2] == 'k')) {
            out.resize(n - 3);
        }
    }
    return out;
}

std::vector<std::string> display_lines(std::string_view text) {
    std::vector<std::string> out;
    std::string line;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r' || c == '\n') {
            add_display_line(out, line);
            line.clear();
        } else if (c >= 0x20 && c != '@') {
            line += ch;
        }
    }
    return out;
}

std::vector<std::string> printout_display(std::string_view text) {
    return display_lines(remove_field_markers(text));
}

std::vector<std::string> reconstruction_display(std::string_view text) {
    std::vector<std::string> out;
    std::string line;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out.push_back(std::move(line));
            line.clear();
        } else if (c == 0x00 || (c >= 0x20 && c <= 0x7E)) {
            line += ch;
        }
    }
    return out;
}

bool is_reconstruction_file(std::string_view file_name) {
    return !file_name.empty() && file_name[0] == 'D';
}

}  // namespace velko
