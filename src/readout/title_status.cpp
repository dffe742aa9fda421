/*
 * Turns a TitleStatus into the suffix for the window title; idle and waiting differ only by a
 * trailing blank, and only receiving appends its character count.
 */
#include "readout/title_status.h"

namespace velko {

std::string TitleStatus::text() const {
    switch (state) {
        case State::idle:
            return " - Status: Warten ";
        case State::waiting:
            return " - Status: Warten";
        case State::sending_first:
            return " - Status: SENDE Codes (-)";
        case State::sending:
            return " - Status: SENDE Codes";
        case State::receiving:
            return " - Status: EMPFANGE DATEN: " + std::to_string(received);
    }
    return {};
}

}  // namespace velko
