// The option boxes, their twins, the key-code boxes and the code display.
#include "support/form_fixture.h"

namespace velko::test {
namespace {

using Code = FormTest;

// Enabled by its own setting; boxes on the device tab are also greyed by the tab.
bool own_enabled(const QWidget* w) {
    // Qt sets WA_ForceDisabled only when setEnabled(false) was called on the widget itself.
    // isEnabled() also turns false under a disabled parent, so this reads the box's own state even
    // while its tab is greyed.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

TEST_F(Code, TheWorkedExample) {
    Form1& f = load();
    EXPECT_EQ(f.readout()->Text3->text(), "13572468lES     ");  // as loaded, without the S
    std::string key, options;
    // code_bilden fills both out strings and rewrites Text3 with an 'S' in front. This matches the
    // 'S', key and field part of the command frame.
    f.code()->code_bilden(key, options);
    EXPECT_EQ(key, "13572468");
    EXPECT_EQ(options, "lES     ");
    EXPECT_EQ(f.readout()->Text3->text(), "S13572468lES     ");
    EXPECT_EQ(f.readout()->startbutton->text(), "START");
    // Check1 turns the first letter of the field from 'l' to 'L' and adds the bracketed note to
    // the start caption. Check16 then turns the second letter from 'E' to 'e'.
    f.readout()->Check1->setCheckState(Qt::Checked);
    EXPECT_EQ(f.readout()->Text3->text(), "S13572468LES     ");
    EXPECT_EQ(f.readout()->startbutton->text(), QString::fromUtf8("START (mit Löschen)"));
    f.readout()->Check16->setCheckState(Qt::Checked);
    EXPECT_EQ(f.readout()->Text3->text(), "S13572468LeS     ");
}

// Each case names the ReadoutTab boxes to tick through member pointers, so one table can drive the
// live tab.
TEST_F(Code, EveryOptionHasItsPlaceInTheField) {
    struct Case {
        std::vector<QCheckBox * ReadoutTab::*> ticked;
        const char* field;
    };
    const Case cases[] = {
        {{}, "l       "},
        {{&ReadoutTab::Check3, &ReadoutTab::Check17}, "lg      "},
        {{&ReadoutTab::Check6}, "l  L    "},
        {{&ReadoutTab::Check5}, "l   K   "},
        {{&ReadoutTab::Check7, &ReadoutTab::Check4}, "l S  C  "},
        {{&ReadoutTab::Check1, &ReadoutTab::Check2, &ReadoutTab::Check4, &ReadoutTab::Check6,
          &ReadoutTab::Check5, &ReadoutTab::Check7},
         "LESLKC  "},
    };
    Form1& f = load();
    for (const auto& c : cases) {
        // All seven main boxes are cleared first, so ticks from the previous case do not carry
        // into the next field. This includes Check2, which the defaults tick.
        for (QCheckBox* b :
             {f.readout()->Check1, f.readout()->Check2, f.readout()->Check3, f.readout()->Check4,
              f.readout()->Check5, f.readout()->Check6, f.readout()->Check7})
            b->setCheckState(Qt::Unchecked);
        for (auto member : c.ticked) (f.readout()->*member)->setCheckState(Qt::Checked);
        std::string key, options;
        f.code()->code_bilden(key, options);
        // The letters land at fixed places. Index 1 takes the E/G section, index 2 'S', index 3
        // 'L', index 4 'K' and index 5 'C', and the last two places stay blank.
        EXPECT_EQ(options, c.field);
    }
}

TEST_F(Code, TwinsFollowEachOther) {
    Form1& f = load();
    // Unticking the twin on the device tab unticks Check4 on the read-out tab.
    f.device()->Check23->setCheckState(Qt::Unchecked);  // statistics, device tab
    EXPECT_FALSE(ticked(f.readout()->Check4));
    f.readout()->Check6->setCheckState(Qt::Checked);
    EXPECT_TRUE(ticked(f.device()->Check21));
    // A grey box counts as unticked, so index 3, where Check6 puts its 'L', stays a blank.
    f.readout()->Check6->setCheckState(Qt::PartiallyChecked);  // grey counts as not ticked
    std::string key, options;
    f.code()->code_bilden(key, options);
    EXPECT_EQ(options[3], ' ');
}

// While Check2 is ticked, the win boxes and their device-tab twins stay disabled. Unticking Check2
// enables them and also clears the short form on both tabs (Check16 and Check19).
TEST_F(Code, WinsAndStakesExcludeEachOtherOnBothTabs) {
    Form1& f = load();  // E is ticked by the defaults
    for (QCheckBox* b :
         {f.readout()->Check3, f.readout()->Check17, f.device()->Check24, f.device()->Check18})
        EXPECT_FALSE(own_enabled(b));
    f.readout()->Check16->setCheckState(Qt::Checked);
    f.readout()->Check2->setCheckState(Qt::Unchecked);
    for (QCheckBox* b :
         {f.readout()->Check3, f.readout()->Check17, f.device()->Check24, f.device()->Check18})
        EXPECT_TRUE(own_enabled(b));
    EXPECT_FALSE(ticked(f.readout()->Check16));
    EXPECT_FALSE(ticked(f.device()->Check19));
    f.readout()->Check16->setCheckState(Qt::Checked);  // "kurz" without E is undone at once
    EXPECT_FALSE(ticked(f.readout()->Check16));
}

// Each inserted character goes through the digit filter, so 'a' becomes '0'. Each box copies its
// text into the other, so writing "77x" into Text8 gives "770" in Text2.
TEST_F(Code, KeyCodeBoxesKeepOnlyDigitsAndMirrorEachOther) {
    Form1& f = load();
    f.readout()->Text2->clear();
    for (const char* c : {"1", "2", "a", "4"}) f.readout()->Text2->insert(c);
    EXPECT_EQ(f.readout()->Text2->text(), "1204");
    EXPECT_EQ(f.device()->Text8->text(), "1204");
    f.device()->Text8->setText("77x");
    EXPECT_EQ(f.readout()->Text2->text(), "770");
    f.readout()->Text2->setText("");
    // With an empty key, the 'S' is followed at once by the option field.
    EXPECT_EQ(f.readout()->Text3->text(), "SlES     ");
}

TEST_F(Code, TheHiddenCodeStoresPrintoutsPlain) {
    Form1& f = load();
    f.names()->Text7->setText(QString::fromUtf8("@57§"));
    // The name typed on the names tab is copied into Text1 of the read-out tab.
    EXPECT_EQ(f.readout()->Text1->text(), QString::fromUtf8("@57§"));
    EXPECT_FALSE(f.store().store_scrambled);
    f.readout()->Text1->setText("Automat1");
    EXPECT_FALSE(f.store().store_scrambled);  // nothing switches it back during a run
}

TEST_F(Code, LoadingASavedHiddenCodeSwitchesScramblingOffAgain) {
    Settings v;
    // The saved name goes into velko.ini before load(), so the check below sees only what loading
    // does with it.
    v.automatenbezeichnung = "@57\xA7";
    write_file("velko.ini", format_velko_ini(v));
    EXPECT_FALSE(load().store().store_scrambled);
}

TEST_F(Code, TheDeleteOptionThroughTheDeviceTabSetsTheCaptionAtSlowSpeeds) {
    Form1& f = load();
    // The speed is set first, so the caption is tested at 110 when the twin on the device tab is
    // ticked.
    f.readout()->baudcombo->setEditText("110");
    f.device()->Check26->setCheckState(Qt::Checked);
    EXPECT_EQ(f.readout()->startbutton->text(), QString::fromUtf8("START (mit Löschen)"));
}

}  // namespace
}  // namespace velko::test
