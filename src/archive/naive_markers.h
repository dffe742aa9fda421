#pragma once
// The marker removal in its plain form: cut the first ESC K/k x and search
// again from the start. Quadratic; kept only as the reference that tests and
// fuzzing hold the one-pass removal against.
#include <string>

namespace velko {

inline std::string remove_markers_naively(std::string t) {
    for (;;) {
        std::size_t i = 0;
        while (i + 2 < t.size() && !(t[i] == '\x1B' && (t[i + 1] == 'K' || t[i + 1] == 'k'))) ++i;
        if (i + 2 >= t.size())
            return t;
        t.erase(i, 3);
    }
}

}  // namespace velko
