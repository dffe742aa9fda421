// One QApplication for all tests of a binary, under the offscreen platform;
// skipped tests make the run "Skipped" for ctest (support/real_part.h).
#include <gtest/gtest.h>

#include <QApplication>

#include "support/real_part.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return velko::test::exit_code(RUN_ALL_TESTS());
}
