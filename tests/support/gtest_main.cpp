// The main of the core test binaries: as gtest's own, but a run with skipped
// tests and no failure exits with the code ctest counts as "Skipped".
#include <gtest/gtest.h>

#include "support/real_part.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return velko::test::exit_code(RUN_ALL_TESTS());
}
