/*
 * Decides from CI being exactly "true" whether a missing part fails or skips, and turns a run that
 * passed with skips into ctest's skip code.
 */
#include "support/real_part.h"

#include <cstdlib>
#include <string_view>

namespace velko::test {

bool parts_required() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

int exit_code(int run_all_tests_result) {
    if (run_all_tests_result != 0)
        return run_all_tests_result;
    return ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkippedExit : 0;
}

}  // namespace velko::test
