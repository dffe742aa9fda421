/*
 * FieldReader walks a view of the text with a single position: next skips leading blanks, reads
 * either a quoted or an unquoted field, and then skip_delimiter steps over one comma or one line
 * end. The reader holds a string_view, not a copy, so the text must outlive it.
 */
#include "settings/input_fields.h"

namespace velko {
namespace {
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}
}  // namespace

// Exactly one delimiter is consumed, with CR LF counting as one, so in "a\r\n\r\nb" the empty line
// yields an empty field between a and b.
void FieldReader::skip_delimiter() {
    if (pos_ >= text_.size())
        return;
    if (text_[pos_] == ',') {
        ++pos_;
    } else if (text_[pos_] == '\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n')
            ++pos_;
    } else if (text_[pos_] == '\n') {
        ++pos_;
    }
}

std::optional<std::string> FieldReader::next() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size())
        return std::nullopt;
    std::string field;
    if (text_[pos_] == '"') {
        // An unclosed quote takes the rest of the text as the field, e.g. "\"ab" gives ab.
        std::size_t close = text_.find('"', pos_ + 1);
        if (close == std::string_view::npos)
            close = text_.size();
        field = std::string(text_.substr(pos_ + 1, close - pos_ - 1));
        pos_ = close < text_.size() ? close + 1 : close;
        // Whatever stands between the closing quote and the delimiter is dropped.
        while (pos_ < text_.size() && text_[pos_] != ',' && !is_line_end(text_[pos_])) ++pos_;
    } else {
        // Trailing blanks are cut here and leading ones were skipped above, e.g. "  x y  ,z" gives
        // "x y" and then z.
        std::size_t end = pos_;
        while (end < text_.size() && text_[end] != ',' && !is_line_end(text_[end])) ++end;
        std::size_t last = end;
        while (last > pos_ && is_blank(text_[last - 1])) --last;
        field = std::string(text_.substr(pos_, last - pos_));
        pos_ = end;
    }
    skip_delimiter();
    return field;
}

}  // namespace velko
