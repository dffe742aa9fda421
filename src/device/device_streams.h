#pragma once
// The streams the Tolvaris sends, split into printouts, and the store file of
// its memory card as a card reader gives it.
//
// "d" (the store file) and "s002" (the whole card): a 2048-byte header, then
// one byte per character: 213 is filler, a byte b above 20 is the character
// b - 21, bytes 0 to 20 stand for themselves; EOT (4) ends a printout.
// "a" (printouts forwarded from a gaming machine): plain characters, EOT ends
// a printout. A piece too short to be a printout is not dropped: the next
// one is appended to it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velko {

inline constexpr std::size_t kStreamHeader = 2048;
inline constexpr unsigned char kFiller = 213;
inline constexpr char kEot = 4;

enum class StreamKind { download, reconstruction, readout };  // "d", "s002", "a"

// The printouts of a stream one at a time, so that a long stream can be
// split in steps between other work.
class StreamSplitter {
  public:
    // The stream's bytes from `from` to `to` (the header skipped by default);
    // `stream` must outlive the splitter.
    StreamSplitter(std::string_view stream, StreamKind kind);
    StreamSplitter(std::string_view stream, StreamKind kind, std::size_t from, std::size_t to);

    // Looks at up to `max_bytes` more bytes. True when a printout ended: it
    // is in `piece` (left alone when null, for counting) and spans the
    // stream's bytes from piece_begin() to piece_end(); splitting that span
    // again gives the same printout.
    bool next(std::string* piece, std::size_t max_bytes = static_cast<std::size_t>(-1));
    bool at_end() const { return pos_ >= to_; }
    std::size_t position() const { return pos_; }
    std::size_t piece_begin() const { return last_begin_; }
    std::size_t piece_end() const { return last_end_; }

  private:
    std::string_view stream_;
    bool encoded_;
    std::size_t min_;
    std::size_t pos_, to_;
    std::size_t length_ = 0;  // of the piece being built
    std::size_t begin_;       // where it began
    std::size_t last_begin_ = 0, last_end_ = 0;
};

// Calls `printout` with each printout of the stream, in order. The last byte
// of a stream ends its last printout; a stream that stops in filler still
// ends the piece before the filler, so a damaged card gives back what it has.
// Returns the number of printouts.
int split_device_stream(std::string_view stream, StreamKind kind,
                        const std::function<void(std::string_view printout)>& printout);

// The store file TOLVARI1.TLV read for the receive path.
struct CardFile {
    StreamKind kind = StreamKind::download;  // by the first byte: 255 is kind "a"
    bool scrambled = false;
    std::string data;           // file bytes 2 to the end, unmasked, and an end mark
    bool no_printouts = false;  // a "d" file of 2048 bytes or less: nothing to hand on
};
CardFile read_card_file(std::string_view file_bytes);

}  // namespace velko
