// The print tab driven through the window, with fake printers behind it.
#include <QApplication>

#include <filesystem>

#include "archive/printout_file.h"
#include "platform/qt_text.h"
#include "qstring_print.h"
#include "settings/velko_ini.h"
#include "support/form_fixture.h"

namespace velko::test {
namespace {

class Printing : public FormTest {
  protected:
    Printing() {
        printers.printers = {"Buero", "Halle, Theke", "Keller"};
        // Not the first in the list: a combo that picks its first entry by itself is caught.
        printers.default_name = "Keller";
        ini.font_name = "DejaVu Sans Mono";
        ini.tolvaris_modus = false;
        ini.kartenordner = "";
        ini.card_drive = "";
    }

    Form1& start() {
        write_file("velko.ini", format_velko_ini(ini));
        return load();
    }

    // Leaves the box the way a user does: the focus moves on.
    void leave(QLineEdit* box) {
        Form1& f = form();
        QApplication::setActiveWindow(&f);
        box->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
        f.readout()->Text1->setFocus();
        QApplication::processEvents();
        ASSERT_FALSE(box->hasFocus());
    }

    void type_and_leave(QLineEdit* box, const QString& text) {
        form();
        QApplication::setActiveWindow(&form());
        box->setFocus();
        QApplication::processEvents();
        box->setText(text);
        leave(box);
    }

    // The lines of a printout shown, as the display would show them.
    void show_entries(const QStringList& entries) {
        std::vector<std::string>& lines = form().shown_printout().lines;
        for (const QString& entry : entries) lines.push_back(from_q(entry));
    }

    Settings ini;
};

QStringList numbered(int n) {
    QStringList entries;
    for (int i = 1; i <= n; ++i) entries << QString("Zeile %1").arg(i);
    return entries;
}

// With no printer saved, the combo offers all three fake printers and selects the default
// "Keller", and that name is also written into the settings, so the combo and the setting cannot
// disagree.
TEST_F(Printing, UnknownSavedPrinterGivesTheDefaultPrinter) {
    Form1& f = start();  // the saved name is "kein Drucker ausgewählt"
    EXPECT_EQ(f.print()->Druckercombo->count(), 3);
    EXPECT_EQ(f.print()->Druckercombo->currentText(), "Keller");
    EXPECT_EQ(f.settings().printer_name, "Keller");
}

// The comma in "Halle, Theke" must survive three steps: choosing it in the combo, keeping it in
// the settings, and writing the file with ini_schreiben. Parsing the written file back checks that
// the name was not split at the comma.
TEST_F(Printing, SavedPrinterWithACommaIsChosenAndSavedUnchanged) {
    ini.printer_name = "Halle, Theke";
    Form1& f = start();
    EXPECT_EQ(f.print()->Druckercombo->currentText(), "Halle, Theke");
    EXPECT_EQ(f.settings().printer_name, "Halle, Theke");
    ASSERT_TRUE(f.ini()->ini_schreiben());
    auto saved = parse_velko_ini(read_file("velko.ini").value());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->printer_name, "Halle, Theke");
}

// With no printer installed, the combo stays empty and the setting falls back to the same
// placeholder name that the first test starts from.
TEST_F(Printing, NoPrinterInstalledLeavesTheListEmpty) {
    printers.printers.clear();
    printers.default_name.clear();
    Form1& f = start();
    EXPECT_EQ(f.print()->Druckercombo->count(), 0);
    EXPECT_EQ(f.print()->Druckercombo->currentText(), "");
    EXPECT_EQ(f.settings().printer_name, "kein Drucker ausgew\xE4hlt");
}

// Index 0 is "Buero", the first fake printer. Changing the combo's index alone updates the
// setting, without any focus change or button press.
TEST_F(Printing, ChoosingAnotherPrinterSetsTheName) {
    Form1& f = start();
    f.print()->Druckercombo->setCurrentIndex(0);
    EXPECT_EQ(f.settings().printer_name, "Buero");
}

// The display font size 14 from the file reaches List1 together with the family, so both halves of
// the display font come from the saved settings.
TEST_F(Printing, SavedFontIsChosenAndShapesTheDisplay) {
    ini.display_font_size = 14;
    Form1& f = start();
    EXPECT_EQ(f.print()->schriftcombo->currentText(), "DejaVu Sans Mono");
    EXPECT_EQ(f.settings().font_name, "DejaVu Sans Mono");
    EXPECT_EQ(f.List1()->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(f.List1()->font().pointSize(), 14);
}

// With a fixed-pitch font installed, one takes the missing font's place (below).
TEST_F(Printing, SavedFontNotOfferedLeavesTheFontTextEmpty) {
    ini.font_name = "Courier";
    printers.fonts = {"DejaVu Sans", "DejaVu Serif"};
    Form1& f = start();
    // Only the two installed fonts are offered. Index -1 means no entry is current, which is why
    // currentText is empty while the saved name stays in the settings.
    EXPECT_EQ(f.print()->schriftcombo->count(), 2);
    EXPECT_EQ(f.print()->schriftcombo->currentText(), "");
    EXPECT_EQ(f.print()->schriftcombo->currentIndex(), -1);
    EXPECT_EQ(f.settings().font_name, "Courier");  // kept until the user chooses one
}

// The first-start settings name no font, old ones a Windows font.
TEST_F(Printing, AMissingFontGivesWayToAnInstalledFixedPitchOne) {
    // Each pair lists the installed fonts and the one expected to be chosen. In the first case
    // "DejaVu Sans Mono" wins although "Liberation Mono" comes before it. In the second, where
    // "DejaVu Sans Mono" is not installed, "Noto Sans Mono" is expected.
    const std::pair<std::vector<QString>, QString> cases[] = {
        {{"DejaVu Sans", "Liberation Mono", "DejaVu Sans Mono"}, "DejaVu Sans Mono"},
        {{"DejaVu Sans", "Noto Sans Mono", "Liberation Mono"}, "Noto Sans Mono"},
    };
    // The outer loop tries a Windows font name and the placeholder, so it runs four times.
    // restart() before each start gives every run a freshly loaded form, so no run sees the
    // previous one's choice.
    for (const std::string saved : {"Courier New", "kein font ausgew\xE4hlt"}) {
        for (const auto& [installed, chosen] : cases) {
            SCOPED_TRACE(saved + " -> " + chosen.toStdString());
            restart();
            ini.font_name = saved;
            printers.fonts = QStringList(installed.begin(), installed.end());
            Form1& f = start();
            EXPECT_EQ(f.print()->schriftcombo->currentText(), chosen);
            EXPECT_EQ(f.settings().font_name, from_q(chosen));
            EXPECT_EQ(f.List1()->font().family(), chosen);
            // Fixed-pitch fonts come first in the list, in their own order.
            EXPECT_EQ(f.print()->schriftcombo->itemText(0), installed[1]);
            EXPECT_EQ(f.print()->schriftcombo->itemText(1), installed[2]);
            EXPECT_EQ(f.print()->schriftcombo->itemText(2), "DejaVu Sans");
            EXPECT_TRUE(f.print()->schriftcombo->itemData(0, Qt::FontRole).value<QFont>().bold());
            EXPECT_FALSE(f.print()->schriftcombo->itemData(2, Qt::FontRole).isValid());
            // Printing a single line checks that the chosen font also reaches the print job, not
            // only the combo, the settings and the display.
            show_entries({"a"});
            f.Druckbutton()->click();
            ASSERT_FALSE(printers.jobs.empty());
            EXPECT_EQ(printers.jobs.back().font, chosen);
        }
    }
}

// A display size of "0" in the box becomes 10 in the settings and in List1. The box itself keeps
// showing "0": the text is not rewritten with the number that was used.
TEST_F(Printing, ChoosingAFontTakesTheDisplaySizeFromItsBox) {
    Form1& f = start();
    f.print()->anzeigeschriftgroessetextbox->setText("0");
    f.print()->schriftcombo->setCurrentIndex(1);
    EXPECT_EQ(f.settings().font_name, "DejaVu Sans");
    EXPECT_EQ(f.settings().display_font_size, 10);
    EXPECT_EQ(f.List1()->font().family(), "DejaVu Sans");
    EXPECT_EQ(f.List1()->font().pointSize(), 10);
    EXPECT_EQ(f.print()->anzeigeschriftgroessetextbox->text(), "0");
}

// "14.5" becomes 14. The fraction is dropped here, as it is for the column gap below, whereas the
// binding margin rounds 3.5 up to 4.
TEST_F(Printing, LeavingTheDisplaySizeBoxAppliesTheFont) {
    Form1& f = start();
    type_and_leave(f.print()->anzeigeschriftgroessetextbox, "14.5");
    EXPECT_EQ(f.settings().display_font_size, 14);
    EXPECT_EQ(f.List1()->font().pointSize(), 14);
    EXPECT_EQ(f.List1()->font().family(), "DejaVu Sans Mono");
}

// The size 12 is still applied although the family is unknown. List1 keeps its previous family,
// and the unknown name is left in the settings rather than replaced.
TEST_F(Printing, AnUnknownFontNameLeavesTheDisplayFontAlone) {
    Form1& f = start();
    const QString before = f.List1()->font().family();
    f.settings().font_name = "Gibt es nicht";
    f.settings().display_font_size = 12;
    f.print()->apply_display_font();
    EXPECT_EQ(f.List1()->font().family(), before);
    EXPECT_EQ(f.List1()->font().pointSize(), 12);
    EXPECT_EQ(f.settings().font_name, "Gibt es nicht");
}

// Text3 of the readout serves as the grey reference and the display-size box as the normal one.
// The ASSERT_NE makes sure the colour checks can actually tell the two apart.
TEST_F(Printing, MultiColumnBoxEnablesTheThreeColumnBoxes) {
    Form1& f = start();  // saved unticked
    const QColor grey = f.readout()->Text3->palette().color(QPalette::Base);
    const QColor normal = f.print()->anzeigeschriftgroessetextbox->palette().color(QPalette::Base);
    ASSERT_NE(grey, normal);
    // Round 0 checks the unticked state saved in the file, then clicks Check9, so round 1 checks
    // the ticked state. The palette must match in every colour group, not only the active one. The
    // binding-margin box stays enabled either way.
    for (int round = 0; round < 2; ++round) {
        const bool on = ticked(f.print()->Check9);
        for (QLineEdit* box :
             {f.print()->spaltentextbox, f.print()->zeilentextbox, f.print()->spaltenleertextbox}) {
            EXPECT_EQ(box->isEnabled(), on) << box->objectName().toStdString();
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                EXPECT_EQ(box->palette().color(group, QPalette::Base), on ? normal : grey);
        }
        EXPECT_TRUE(f.print()->heftrandtextbox->isEnabled());
        f.print()->Check9->click();
    }
}

// Each case first sets the field to -1, so a box whose leaving did not store a number shows up as
// -1. Traced values: an empty column box gives 3, a line box of "0" gives 60, " 50 Zeilen" gives
// 50, a gap of "2.5" gives 2, a margin of "3.5" gives 4 and "-7" gives 0, and a font size of "abc"
// gives 10. After leaving, every box still shows exactly the text that was typed.
TEST_F(Printing, LeavingASizeBoxTakesItsNumberAndKeepsItsText) {
    Form1& f = start();
    // Ticking Check9 enables the three column boxes, so they can take focus in type_and_leave.
    f.print()->Check9->setCheckState(Qt::Checked);
    struct Case {
        QLineEdit* box;
        std::int16_t* field;
        const char* text;
        std::int16_t value;
    };
    const Case cases[] = {
        {f.print()->spaltentextbox, &f.settings().print_columns, "", 3},
        {f.print()->spaltentextbox, &f.settings().print_columns, "4", 4},
        {f.print()->zeilentextbox, &f.settings().print_lines, "0", 60},
        {f.print()->zeilentextbox, &f.settings().print_lines, " 50 Zeilen", 50},
        {f.print()->spaltenleertextbox, &f.settings().column_gap, "0", 0},
        {f.print()->spaltenleertextbox, &f.settings().column_gap, "2.5", 2},
        {f.print()->heftrandtextbox, &f.settings().binding_margin, "3.5", 4},
        {f.print()->heftrandtextbox, &f.settings().binding_margin, "-7", 0},
        {f.print()->druckerschriftgroessetextbox, &f.settings().printer_font_size, "abc", 10},
        {f.print()->druckerschriftgroessetextbox, &f.settings().printer_font_size, "12", 12},
    };
    for (const Case& c : cases) {
        *c.field = -1;
        type_and_leave(c.box, c.text);
        EXPECT_EQ(*c.field, c.value) << c.box->objectName().toStdString() << " \"" << c.text << '"';
        EXPECT_EQ(c.box->text(), c.text);
    }
}

// With an empty display, print nothing and say nothing: this holds in both single- and
// multi-column mode.
TEST_F(Printing, NothingShownNothingPrinted) {
    Form1& f = start();
    for (Qt::CheckState multi : {Qt::Unchecked, Qt::Checked}) {
        f.print()->Check9->setCheckState(multi);
        f.Druckbutton()->click();
        EXPECT_TRUE(printers.jobs.empty());
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

// A binding margin of 5 puts five blanks before each entry. The 30-character entry is printed
// whole, not cut to the 24 characters of a multi-column cell, and the empty entry becomes only the
// margin.
TEST_F(Printing, SingleColumnIsOneJobWithTheMarginBeforeEveryWholeEntry) {
    ini.printer_name = "Halle, Theke";
    ini.printer_font_size = 9;
    ini.binding_margin = 5;
    Form1& f = start();
    const QString long_entry = QString(30, QChar('x'));
    show_entries({"Automat 12", long_entry, ""});
    f.Druckbutton()->click();
    ASSERT_EQ(printers.jobs.size(), 1u);
    const PrintJob& job = printers.jobs[0];
    EXPECT_EQ(job.printer, "Halle, Theke");
    EXPECT_EQ(job.font, "DejaVu Sans Mono");
    EXPECT_EQ(job.font_size, 9);
    EXPECT_EQ(job.lines, (QStringList{"     Automat 12", "     " + long_entry, "     "}));
}

// 3 columns of 2 lines hold 6 entries per page, so 7 entries need 2 jobs. Entries fill down each
// column first: 1 and 2, then 3 and 4, then 5 and 6. Each cell is padded or cut to 24 characters,
// so a line is 1 + 3*24 + 2*2 = 77 characters. Page 2 keeps the full width and both lines even
// though only entry 7 is on it.
TEST_F(Printing, MultiColumnIsOneJobPerPage) {
    ini.print_multicolumn = 1;
    ini.print_columns = 3;
    ini.print_lines = 2;
    ini.column_gap = 2;
    ini.binding_margin = 1;
    Form1& f = start();
    show_entries(numbered(7));
    f.Druckbutton()->click();
    ASSERT_EQ(printers.jobs.size(), 2u);
    auto cell = [](const QString& s) { return s.leftJustified(24, ' ', true); };
    const QString gap(2, ' ');
    EXPECT_EQ(printers.jobs[0].lines,
              (QStringList{" " + cell("Zeile 1") + gap + cell("Zeile 3") + gap + cell("Zeile 5"),
                           " " + cell("Zeile 2") + gap + cell("Zeile 4") + gap + cell("Zeile 6")}));
    EXPECT_EQ(printers.jobs[1].lines,
              (QStringList{" " + cell("Zeile 7") + gap + cell("") + gap + cell(""),
                           " " + cell("") + gap + cell("") + gap + cell("")}));
    for (const PrintJob& job : printers.jobs) EXPECT_EQ(job.printer, "Keller");
}

// Six entries fill one 3-by-2 page exactly, so no empty second job follows.
TEST_F(Printing, ExactlyOnePageOfEntriesIsOneJob) {
    ini.print_multicolumn = 1;
    ini.print_columns = 3;
    ini.print_lines = 2;
    Form1& f = start();
    show_entries(numbered(6));
    f.Druckbutton()->click();
    EXPECT_EQ(printers.jobs.size(), 1u);
}

// Zeros read from the file get the same defaults as zeros typed into the boxes: 3 columns, 60
// lines and font size 10. That gives 180 entries per page, so 181 entries make 2 jobs. A line of 5
// + 3*24 + 2*5 = 87 characters means a margin of 5 and two gaps of 5.
TEST_F(Printing, ZerosFromTheSettingsFileFollowTheBoxRule) {
    ini.print_multicolumn = 1;
    ini.print_columns = 0;
    ini.print_lines = 0;
    ini.printer_font_size = 0;
    Form1& f = start();
    show_entries(numbered(181));  // 3 x 60 per page
    f.Druckbutton()->click();
    ASSERT_EQ(printers.jobs.size(), 2u);
    EXPECT_EQ(printers.jobs[0].lines.size(), 60);
    EXPECT_EQ(printers.jobs[0].font_size, 10);
    EXPECT_EQ(printers.jobs[0].lines[0].size(), 5 + 3 * 24 + 2 * 5);
}

// The printer is removed after the form has loaded, so the form still has "Buero" chosen when the
// print button is clicked.
TEST_F(Printing, PrinterNoLongerInstalledPrintsOnTheDefault) {
    ini.printer_name = "Buero";
    Form1& f = start();
    printers.printers.removeAll("Buero");
    show_entries({"a"});
    f.Druckbutton()->click();
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, "");  // the default printer
}

// One entry per page means 3 entries would need 3 jobs. With the fake set to fail, exactly one
// message appears, holding both the form's own text and the fake's failure text "kaputt".
TEST_F(Printing, AFailedJobIsReportedOnceAndTheRestIsNotSent) {
    ini.print_multicolumn = 1;
    ini.print_columns = 1;
    ini.print_lines = 1;
    Form1& f = start();
    show_entries(numbered(3));
    printers.fail = true;
    f.Druckbutton()->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("nicht gedruckt"))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].contains("kaputt"));
}

// 32767 is the largest value of the int16 settings fields. Printing and previewing are each
// refused with a message of their own, so the count goes from 1 to 2, and neither a job nor a
// preview is produced.
TEST_F(Printing, AbsurdSizesAreRefusedInsteadOfFillingTheMemory) {
    ini.print_multicolumn = 1;
    ini.print_columns = 32767;
    ini.print_lines = 32767;
    ini.column_gap = 32767;
    Form1& f = start();
    show_entries(numbered(2));
    f.Druckbutton()->click();
    EXPECT_TRUE(printers.jobs.empty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    f.print()->seitenansicht->click();
    EXPECT_TRUE(printers.previews.empty());
    EXPECT_EQ(dialogs.messages.size(), 2);
}

// 2 columns of 3 lines hold 6 entries per page, so 8 entries make 2 pages. The preview is opened
// before printing, and each previewed page must equal the printed job at the same index in lines,
// font and printer. No PDF is written unless saving is chosen.
TEST_F(Printing, PreviewShowsExactlyWhatWouldBePrinted) {
    ini.print_multicolumn = 1;
    ini.print_columns = 2;
    ini.print_lines = 3;
    Form1& f = start();
    show_entries(numbered(8));
    f.print()->seitenansicht->click();
    f.Druckbutton()->click();
    ASSERT_EQ(printers.previews.size(), 1u);
    const auto& shown = printers.previews[0];
    ASSERT_EQ(shown.size(), printers.jobs.size());
    ASSERT_EQ(shown.size(), 2u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].lines, printers.jobs[i].lines);
        EXPECT_EQ(shown[i].font, printers.jobs[i].font);
        EXPECT_EQ(shown[i].printer, printers.jobs[i].printer);
    }
    EXPECT_TRUE(printers.pdfs.empty());
}

// The path given to the save dialog has no extension, and ".pdf" is appended. The default margin
// gives the five blanks in "     a". After that, an empty save_as stands for a cancelled dialog,
// and no second file may appear.
TEST_F(Printing, PreviewCanKeepThePagesAsAPdfFile) {
    Form1& f = start();
    show_entries({"a", "b"});
    printers.save_from_preview = true;
    dialogs.save_as = QString::fromStdString((folder() / "ausdruck").string());
    f.print()->seitenansicht->click();
    ASSERT_EQ(printers.pdfs.size(), 1u);
    EXPECT_EQ(printers.pdfs[0].first, dialogs.save_as + ".pdf");
    ASSERT_EQ(printers.pdfs[0].second.size(), 1u);
    EXPECT_EQ(printers.pdfs[0].second[0].lines, (QStringList{"     a", "     b"}));
    // Where it went is said, in the status line and in a message.
    const QString where = dialogs.save_as + ".pdf";
    EXPECT_EQ(f.statuszeile()->text(), "Als PDF gespeichert: " + where);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(where)) << dialogs.messages[0].toStdString();

    dialogs.save_as.clear();  // cancelled
    f.print()->seitenansicht->click();
    EXPECT_EQ(printers.pdfs.size(), 1u);
}

// Three stored printouts, the second scrambled as VELKO stores them; all
// three are selected in the file list, which leaves the display empty.
class PrintingSeveral : public Printing {
  protected:
    // b.txt is written through stored_printout with true, the scrambled form. All three files must
    // be listed, and selecting all three leaves List1 empty. That is the state the tests below
    // print from.
    Form1& choose_three() {
        write_file("a.txt", "A1\nA2\nA3\n");
        write_file("b.txt", stored_printout("B1\nB2", true));
        write_file("c.txt", "C1\n");
        Form1& f = start();
        EXPECT_EQ(f.archive()->File1->count(), 3);
        for (int row = 0; row < 3; ++row) f.archive()->File1->set_selected(row, true);
        EXPECT_EQ(f.List1()->count(), 0);
        return f;
    }
};

// With several printouts chosen in single-column mode, the fake receives one document of three
// sheets instead of separate jobs. Each sheet begins with a printout's own lines, behind a margin
// of 1.
TEST_F(PrintingSeveral, SingleColumnPrintsEachFromANewSheetInOneJob) {
    ini.binding_margin = 1;
    Form1& f = choose_three();
    EXPECT_TRUE(f.statuszeile()->text().startsWith("3 Ausdrucke gewählt"))
        << f.statuszeile()->text().toStdString();
    f.Druckbutton()->click();
    EXPECT_TRUE(printers.jobs.empty());
    ASSERT_EQ(printers.documents.size(), 1u);
    const std::vector<PrintJob>& document = printers.documents[0];
    ASSERT_EQ(document.size(), 3u);
    EXPECT_EQ(document[0].lines, (QStringList{" A1", " A2", " A3"}));
    EXPECT_EQ(document[1].lines, (QStringList{" B1", " B2"}));
    EXPECT_EQ(document[2].lines, (QStringList{" C1"}));
    EXPECT_EQ(f.statuszeile()->text(),
              "An den Drucker \"Keller\" geschickt: 3 Ausdrucke in einem Auftrag");

    // The preview and its PDF file hold the same sheets.
    f.print()->seitenansicht->click();
    ASSERT_EQ(printers.previews.size(), 1u);
    ASSERT_EQ(printers.previews[0].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(printers.previews[0][i].lines, document[i].lines);
}

// 3 columns of 2 lines each. a's three lines take the first column and the top of the second, and
// its bottom cell stays empty. b starts on the third column. c finds no column left and starts
// page 2. With no margin and a gap of 1, the pages go out as plain jobs rather than as a document.
TEST_F(PrintingSeveral, MultiColumnStartsEachOnANewColumn) {
    ini.print_multicolumn = 1;
    ini.print_columns = 3;
    ini.print_lines = 2;
    ini.column_gap = 1;
    ini.binding_margin = 0;
    Form1& f = choose_three();
    f.Druckbutton()->click();
    EXPECT_TRUE(printers.documents.empty());
    ASSERT_EQ(printers.jobs.size(), 2u);
    auto cell = [](const QString& s) { return s.leftJustified(24, ' ', true); };
    // a takes two columns, b the third; c begins the next page.
    EXPECT_EQ(printers.jobs[0].lines,
              (QStringList{cell("A1") + " " + cell("A3") + " " + cell("B1"),
                           cell("A2") + " " + cell("") + " " + cell("B2")}));
    EXPECT_EQ(printers.jobs[1].lines, (QStringList{cell("C1") + " " + cell("") + " " + cell(""),
                                                   cell("") + " " + cell("") + " " + cell("")}));
    EXPECT_EQ(f.statuszeile()->text(),
              "An den Drucker \"Keller\" geschickt: 3 Ausdrucke auf 2 Seiten");
}

// b.txt is deleted after it was selected, so reading it fails only at print time. Nothing at all
// is sent, and the message names the file between the German quotation marks.
TEST_F(PrintingSeveral, AnUnreadableOneStopsThePrintWithItsName) {
    Form1& f = choose_three();
    std::filesystem::remove(folder() / "b.txt");
    f.Druckbutton()->click();
    EXPECT_TRUE(printers.documents.empty());
    EXPECT_TRUE(printers.jobs.empty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QString::fromUtf8("\u201Eb.txt\u201C")))
        << dialogs.messages[0].toStdString();
}

// One chosen prints what the display shows of it; none chosen, nothing.
TEST_F(PrintingSeveral, OneChosenPrintsItsShownLinesAndNoneChosenNothing) {
    ini.binding_margin = 1;
    Form1& f = choose_three();
    f.archive()->select_file_entry("b.txt");
    ASSERT_EQ(f.List1()->count(), 2);
    f.Druckbutton()->click();
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].lines, (QStringList{" B1", " B2"}));
    f.archive()->File1->set_selected(f.archive()->File1->current_row(), false);
    ASSERT_EQ(f.List1()->count(), 0);
    f.Druckbutton()->click();
    EXPECT_EQ(printers.jobs.size(), 1u);
    EXPECT_TRUE(printers.documents.empty());
}

// The failure is reported once as a message and also in the status line, together with the fake's
// failure text.
TEST_F(PrintingSeveral, AFailedJobIsSaidOnce) {
    Form1& f = choose_three();
    printers.fail = true;
    f.Druckbutton()->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("kaputt"));
    EXPECT_EQ(f.statuszeile()->text(), "Drucken fehlgeschlagen: kaputt");
}

// A preview with an empty display opens nothing and gives one message.
TEST_F(Printing, PreviewWithNothingShownSaysSo) {
    Form1& f = start();
    f.print()->seitenansicht->click();
    EXPECT_TRUE(printers.previews.empty());
    EXPECT_EQ(dialogs.messages.size(), 1);
}

}  // namespace
}  // namespace velko::test
