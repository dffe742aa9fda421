#pragma once
// Tests that need a real part of the machine (a tmpfs mount, CUPS with its
// PDF printer, pdftotext, a font, pseudo-terminals, clang) report "skipped"
// when it is missing, never "passed". Under CI=true, where scripts/test
// installs every part, the same gap fails the test.
#include <gtest/gtest.h>

namespace velko::test {

// True under CI=true: a missing part is then a fault of the set-up.
bool parts_required();

// The exit code of a test binary: kSkippedExit (ctest's SKIP_RETURN_CODE)
// when nothing failed and at least one test was skipped, so that ctest shows
// "Skipped" rather than "Passed"; otherwise what RUN_ALL_TESTS gave.
inline constexpr int kSkippedExit = 77;
int exit_code(int run_all_tests_result);

}  // namespace velko::test

// In a test body or SetUp: skip (or, under CI=true, fail) unless `available`.
#define VELKO_NEED_PART(available, what)                     \
    do {                                                     \
        if (!(available)) {                                  \
            if (::velko::test::parts_required())             \
                FAIL() << "missing under CI=true: " << what; \
            GTEST_SKIP() << "missing: " << what;             \
        }                                                    \
    } while (false)
