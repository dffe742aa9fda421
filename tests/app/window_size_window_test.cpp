// The window at its minimum size: every named control in view and not
// squeezed, and the display as wide as a receipt's 24 characters.
#include <QAbstractButton>
#include <QComboBox>
#include <QScrollBar>
#include <QTabWidget>

#include "support/form_fixture.h"

namespace velko::test {
namespace {

// Where `w` is cut off: outside the window or outside a widget it sits in.
QString cut_off(const QWidget* w, const QWidget* window) {
    const QRect mine(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect theirs(p->mapTo(window, QPoint(0, 0)), p->size());
        if (!theirs.contains(mine))
            return w->objectName() + " outside " +
                   (p->objectName().isEmpty() ? QString(p->metaObject()->className())
                                              : p->objectName());
        if (p == window)
            break;
    }
    // A layout given less room than it needs squeezes captions.
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)) {
        const QSize least = w->minimumSizeHint();
        if (w->width() < least.width() || w->height() < least.height())
            return w->objectName() + " squeezed";
    }
    return {};
}

// The named controls shown at the moment, cut off or not.
QStringList cut_off_controls(const QWidget* window) {
    QStringList cut;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith("qt_") || !w->isVisibleTo(window) ||
            w->size().isEmpty())
            continue;
        const QString why = cut_off(w, window);
        if (!why.isEmpty())
            cut.push_back(why);
    }
    return cut;
}

class WindowSize : public FormTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(DisplayFontSizes, WindowSize, ::testing::Values(10, 20));

TEST_P(WindowSize, AtItsMinimumEveryControlAndTheWholeReceiptLineAreInView) {
    Form1& f = load();
    f.print()->anzeigeschriftgroessetextbox->setText(QString::number(GetParam()));
    f.print()->font_changed();
    f.readout()->Check8->setCheckState(Qt::Checked);  // shows the device tab
    f.resize(640, 480);                               // as small as the user can make it
    EXPECT_EQ(f.size(), f.minimumSize());
    int seen = 0;
    for (int tab = 0; tab < f.SSTab1()->count(); ++tab) {
        f.SSTab1()->setCurrentIndex(tab);
        ASSERT_EQ(f.SSTab1()->currentIndex(), tab);
        auto* inner = f.SSTab1()->currentWidget()->findChild<QTabWidget*>();
        for (int sub = 0; sub < (inner ? inner->count() : 1); ++sub) {
            if (inner)
                inner->setCurrentIndex(sub);
            SCOPED_TRACE("tab " + std::to_string(tab) + "." + std::to_string(sub));
            EXPECT_EQ(cut_off_controls(&f), QStringList())
                << cut_off_controls(&f).join(", ").toStdString();
            ++seen;
        }
    }
    EXPECT_EQ(seen, 5);  // four tabs, the device tab with two of its own
    const QFontMetrics fm(f.List1()->font());
    EXPECT_EQ(f.List1()->font().pointSize(), GetParam());
    EXPECT_GE(f.List1()->viewport()->width(), fm.horizontalAdvance(QString(24, u'0')));
    EXPECT_EQ(f.List1()->geometry().bottom(), f.rect().bottom());
}

// A laptop of 1366 x 768 with a taskbar leaves a work area of 1366 x 728,
// less the title bar: the tabs scroll, and every control can be scrolled
// into view; the buttons and the status line are always in view. A screen as
// large as the design changes nothing.
class WindowFit : public FormTest {};

TEST_F(WindowFit, OnALaptopEveryControlIsReachableAndTheButtonsStayInView) {
    Form1& f = load();
    f.readout()->Check8->setCheckState(Qt::Checked);
    const QRect design_ende = f.endebutton()->geometry();
    f.fit_into(QSize(1920, 1040));
    EXPECT_EQ(f.endebutton()->geometry(), design_ende);
    EXPECT_FALSE(f.tabs_area()->verticalScrollBar()->isVisibleTo(&f));

    const QSize room(1366 - 16, 728 - 40);
    f.fit_into(room);
    EXPECT_LE(f.width(), room.width());
    EXPECT_LE(f.height(), room.height());
    for (const QWidget* w :
         {static_cast<QWidget*>(f.Druckbutton()), static_cast<QWidget*>(f.endebutton()),
          static_cast<QWidget*>(f.statuszeile())})
        EXPECT_TRUE(f.rect().contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size())))
            << w->objectName().toStdString();
    QWidget* viewport = f.tabs_area()->viewport();
    int seen = 0;
    for (int tab = 0; tab < f.SSTab1()->count(); ++tab) {
        f.SSTab1()->setCurrentIndex(tab);
        auto* inner = f.SSTab1()->currentWidget()->findChild<QTabWidget*>();
        for (int sub = 0; sub < (inner ? inner->count() : 1); ++sub) {
            if (inner)
                inner->setCurrentIndex(sub);
            for (QWidget* w : f.SSTab1()->currentWidget()->findChildren<QWidget*>()) {
                const QString name = w->objectName();
                if (name.isEmpty() || name.startsWith("qt_") || !w->isVisibleTo(&f) ||
                    w->size().isEmpty() || w->height() > viewport->height())
                    continue;
                f.tabs_area()->ensureWidgetVisible(w, 0, 0);
                const QRect at(w->mapTo(viewport, QPoint(0, 0)), w->size());
                EXPECT_TRUE(viewport->rect().contains(at)) << name.toStdString();
                ++seen;
            }
        }
    }
    EXPECT_GT(seen, 60);
}

}  // namespace
}  // namespace velko::test
