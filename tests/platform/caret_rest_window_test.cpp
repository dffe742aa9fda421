// The text caret rests (stops blinking) ten seconds after the last key or
// click, and looks the same at rest as when it blinks on.
#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QTest>

#include "support/form_fixture.h"

namespace velko::test {
namespace {

using Caret = FormTest;

int flash_time() {
    return QGuiApplication::styleHints()->cursorFlashTime();
}

TEST_F(Caret, RestsTenSecondsAfterTheLastKeyOrClickAndBlinksAgainOnTheNext) {
    Form1& f = load();
    const int blinking = flash_time();
    ASSERT_GE(blinking, 2);
    clock.advance_by(9'999);
    EXPECT_EQ(flash_time(), blinking);
    clock.advance_by(1);
    EXPECT_EQ(flash_time(), 0);

    QTest::keyClick(f.readout()->Text1, Qt::Key_A);
    EXPECT_EQ(flash_time(), blinking);
    clock.advance_by(9'999);
    EXPECT_EQ(flash_time(), blinking);
    QTest::mouseClick(f.readout()->Text2, Qt::LeftButton);
    clock.advance_by(9'999);
    EXPECT_EQ(flash_time(), blinking);  // the click started the ten seconds anew
    clock.advance_by(1);
    EXPECT_EQ(flash_time(), 0);
}

TEST_F(Caret, AtRestItIsShownAsWhenItBlinksOn) {
    Form1& f = load();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QLineEdit* box = f.readout()->Text1;
    box->setFocus();
    box->end(false);
    const QImage blinking_on = box->grab().toImage();
    clock.advance_by(10'000);
    ASSERT_EQ(flash_time(), 0);
    EXPECT_EQ(box->grab().toImage(), blinking_on);
    // The caret is what the picture shows beyond the text.
    f.readout()->Text2->setFocus();
    EXPECT_NE(box->grab().toImage(), blinking_on);
}

}  // namespace
}  // namespace velko::test
