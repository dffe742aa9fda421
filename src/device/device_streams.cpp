#include "device/device_streams.h"

namespace velko {
namespace {

std::size_t minimum_length(StreamKind kind) {
    return kind == StreamKind::readout ? 21 : 26;
}

}  // namespace

int split_device_stream(std::string_view stream, StreamKind kind,
                        const std::function<void(std::string_view)>& printout) {
    const bool encoded = kind != StreamKind::readout;
    if (encoded && stream.size() <= kStreamHeader)
        return 0;
    const std::size_t first = encoded ? kStreamHeader : 0;
    const std::size_t min = minimum_length(kind);
    int count = 0;
    std::string piece;
    auto end_piece = [&] {
        if (piece.size() < min)
            return;  // kept: the next piece is appended to it
        printout(piece);
        piece.clear();
        ++count;
    };
    for (std::size_t i = first; i < stream.size(); ++i) {
        auto b = static_cast<unsigned char>(stream[i]);
        const bool last = i + 1 == stream.size();
        if (encoded && b == kFiller) {
            if (last)
                end_piece();
            continue;
        }
        if (encoded && b > 20)
            b = static_cast<unsigned char>(b - 21);
        if (b == kEot || last) {
            end_piece();
            continue;
        }
        piece += static_cast<char>(b);
    }
    return count;
}

CardFile read_card_file(std::string_view file) {
    CardFile f;
    if (file.empty())
        return f;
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
