#pragma once
// What every fuzz target needs: a check that stops the run loudly.
#include <cstdio>
#include <cstdlib>

inline void check(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}
