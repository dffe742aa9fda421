#pragma once
// What the window title says the read-out does.
#include <cstddef>
#include <string>

namespace velko {

struct TitleStatus {
    enum class State {
        idle,           // at start and after a printout ("Warten", with a trailing blank)
        waiting,        // after a start sequence ("Warten", without it)
        sending_first,  // the start sequence has begun
        sending,        // the codes go out
        receiving,      // a printout comes in, with its count
    };
    State state = State::idle;
    std::size_t received = 0;  // characters so far, while receiving

    // The title's words, as they are shown.
    std::string text() const;
    bool operator==(const TitleStatus&) const = default;
};

}  // namespace velko
