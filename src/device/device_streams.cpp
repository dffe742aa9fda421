/*
 * Splits device streams into printouts and reads the card's store file. StreamSplitter walks a
 * byte range and decodes the encoded kinds as it goes. It ends a piece at EOT or at the range's
 * last byte once the piece has the kind's minimum length. split_device_stream drives it to the
 * end, and read_card_file prepares card bytes so that their last data byte survives.
 */
#include "device/device_streams.h"

#include <algorithm>

namespace velko {
namespace {

std::size_t minimum_length(StreamKind kind) {
    // Shorter pieces are joined with the next one: 21 for "a", 26 for the encoded kinds.
    return kind == StreamKind::readout ? 21 : 26;
}

}  // namespace

StreamSplitter::StreamSplitter(std::string_view stream, StreamKind kind)
    : StreamSplitter(stream, kind,
                     kind == StreamKind::readout ? 0 : std::min(kStreamHeader, stream.size()),
                     stream.size()) {}

StreamSplitter::StreamSplitter(std::string_view stream, StreamKind kind, std::size_t from,
                               std::size_t to)
    : stream_(stream),
      encoded_(kind != StreamKind::readout),
      min_(minimum_length(kind)),
      pos_(from),
      to_(std::min(to, stream.size())),
      begin_(from) {}

bool StreamSplitter::next(std::string* piece, std::size_t max_bytes) {
    // A piece too short to be a printout is kept and the next one appended.
    auto end_piece = [&] {
        if (length_ < min_)
            return false;
        last_begin_ = begin_;
        last_end_ = pos_;
        begin_ = pos_;
        length_ = 0;
        return true;
    };
    if (piece && length_ == 0)
        piece->clear();
    // Compares the remaining span rather than pos_ + max_bytes, so the default maximum cannot
    // overflow. Example: pos_ 100, to_ 1000, max_bytes 256 gives stop 356; with the default, stop
    // is to_.
    const std::size_t stop = to_ - pos_ > max_bytes ? pos_ + max_bytes : to_;
    while (pos_ < stop) {
        auto b = static_cast<unsigned char>(stream_[pos_++]);
        // The range's last byte ends the piece but is not added to it.
        const bool last = pos_ == to_;
        if (encoded_ && b == kFiller) {
            if (last && end_piece())
                return true;
            continue;
        }
        if (encoded_ && b > 20)
            b = static_cast<unsigned char>(b - 21);
        if (b == kEot || last) {
            if (end_piece())
                return true;
            continue;
        }
        if (piece)
            *piece += static_cast<char>(b);
        ++length_;
    }
    return false;
}

int split_device_stream(std::string_view stream, StreamKind kind,
                        const std::function<void(std::string_view)>& printout) {
    // For encoded kinds, a stream no longer than the header holds no printouts.
    if (kind != StreamKind::readout && stream.size() <= kStreamHeader)
        return 0;
    StreamSplitter split(stream, kind);
    int count = 0;
    std::string piece;
    // Each call reads with the default maximum, so it stops at a finished printout or at the end
    // of the range.
    while (!split.at_end()) {
        if (split.next(&piece)) {
            printout(piece);
            piece.clear();
            ++count;
        }
    }
    return count;
}

CardFile read_card_file(std::string_view file) {
    CardFile f;
    if (file.empty())
        return f;
    // The first byte only marks the kind and is not copied into data.
    f.scrambled = static_cast<unsigned char>(file[0]) == 0xFF;
    f.kind = f.scrambled ? StreamKind::readout : StreamKind::download;
    if (f.kind == StreamKind::download && file.size() <= kStreamHeader) {
        f.no_printouts = true;
        return f;
    }
    f.data.reserve(file.size());
    for (std::size_t i = 1; i < file.size(); ++i) {
        char c = file[i];
        if (f.scrambled)
            c = static_cast<char>(static_cast<unsigned char>(c) ^ (i % 255));
        f.data += c;
    }
    // The reader takes one byte more than follows the kind byte: it marks the
    // end of the data and ends the last printout.
    f.data += kEot;
    return f;
}

}  // namespace velko
