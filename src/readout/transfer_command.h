#pragma once
// The device command whose transfer the receive path waits for, in device
// mode. The original design kept it as the text field `geraetebefehl`
// ("a", "d", "s002" or empty); the kinds are named here, and only the line
// sees their letters.
#include <string>

namespace velko {

enum class TransferCommand {
    none,
    readout,         // "a": the device reads a gaming machine and forwards its printouts
    download,        // "d": the device's store file
    reconstruction,  // "s002": the whole card, deleted printouts too
};

// The command's letters as they go out on the line.
inline std::string wire_text(TransferCommand c) {
    switch (c) {
        case TransferCommand::readout:
            return "a";
        case TransferCommand::download:
            return "d";
        case TransferCommand::reconstruction:
            return "s002";
        case TransferCommand::none:
            break;
    }
    return {};
}

// A stream of the card's printouts (its store file or the whole card), the
// long transfers with a progress of their own.
inline bool is_card_stream(TransferCommand c) {
    return c == TransferCommand::download || c == TransferCommand::reconstruction;
}

}  // namespace velko
