#include "readout/read_out_code.h"

namespace velko {

std::string nur_ziffern(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c < '0' || c > '9')
            c = '0';
    return out;
}

std::string command_frame(std::string_view key_code, std::string_view options) {
    std::string frame = "\x1BS";
    frame += key_code;
    frame += options;
    if (frame.size() < 18)
        frame.append(18 - frame.size(), ' ');
    frame += '\n';
    return frame;
}

std::string soh_reply(std::string_view key_code, std::string_view options) {
    return " S" + std::string(key_code) + std::string(options);
}

}  // namespace velko
