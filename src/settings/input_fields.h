#pragma once
// Reads the comma- and line-separated fields of the small text files the
// program ships and keeps (search terms, device error texts): a field in
// double quotes may hold commas and loses its quotes; blanks around an
// unquoted field are not part of it.
#include <optional>
#include <string>
#include <string_view>

namespace velko {

class FieldReader {
  public:
    explicit FieldReader(std::string_view text) : text_(text) {}
    // The next field; nullopt at the end of the text.
    std::optional<std::string> next();
    bool at_end() const { return pos_ >= text_.size(); }

  private:
    void skip_delimiter();
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace velko
