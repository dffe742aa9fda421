// The overview's window: the machines of the archive by month, a cell that
// selects its printouts in the file list, and a printout stored while it is
// open that joins it without a rebuild.
#include <QDir>
#include <QTest>

#include "archive/printout_file.h"
#include "archive_fixture.h"
#include "platform/file_io.h"

namespace velko::test {
namespace {

// A VDAI printout of machine `machine` with its date ("05.12.06 14:30") and number.
std::string printout_of(const std::string& machine, const std::string& date,
                        const std::string& number) {
    return lines({"\x1BK& " + date, "\x1BK%Ausdruck-Nr.   " + number, "\x1BK\" SUPER GAME  Typ 4",
                  "\x1BK$Ger\xE4te-Nr. " + machine, "\x1BK#Halle 3", "Kasse     12,50"});
}

class OverviewWindowTest : public ArchiveTest {
  protected:
    // The view row of a machine, by the start of its label.
    int row_of_machine(OverviewWindow& w, const QString& label) {
        QAbstractItemModel* m = w.uebersicht_tabelle->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString().startsWith(label))
                return r;
        return -1;
    }
    QString cell(OverviewWindow& w, int row, int column) {
        return w.uebersicht_tabelle->model()->index(row, column).data().toString();
    }
};

TEST_F(OverviewWindowTest, ACellSelectsItsPrintoutsInTheFileListAndShowsTheFirst) {
    write_file("a.txt", stored_printout(printout_of("0815", "05.01.26 10:00", "1"), true));
    write_file("b.txt", stored_printout(printout_of("0815", "20.01.26 10:00", "2"), true));
    write_file("c.txt", stored_printout(printout_of("0815", "03.03.26 10:00", "4"), true));
    write_file("d.txt", stored_printout(printout_of("4711", "04.01.26 09:00", "7"), true));
    write_file("zzz.txt", "ohne Felder\n");
    Form1& f = load();
    f.archive()->uebersichtbutton->click();
    ASSERT_NE(f.overview(), nullptr);
    OverviewWindow& w = *f.overview();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.uebersicht_jahr->currentText(), "2026");
    const int r = row_of_machine(w, "0815");
    ASSERT_GE(r, 0);
    EXPECT_EQ(cell(w, r, 1), "2");
    EXPECT_EQ(cell(w, r, 2), QString::fromUtf8("–")) << "February has no read-out";
    EXPECT_EQ(cell(w, r, 3), "1 L") << "number 3 is missing before March's";
    EXPECT_EQ(cell(w, r, 14), "1");
    EXPECT_GE(row_of_machine(w, QString::fromUtf8("ohne Gerätenummer")), 0);

    const QRect january =
        w.uebersicht_tabelle->visualRect(w.uebersicht_tabelle->model()->index(r, 1));
    QTest::mouseClick(w.uebersicht_tabelle->viewport(), Qt::LeftButton, {}, january.center());
    EXPECT_EQ(selected_rows(f.archive()->File1), (std::vector<int>{0, 1}));
    EXPECT_EQ(current_text(f.archive()->File1), "a.txt");
    EXPECT_TRUE(entries_of(f.List1()).contains("Kasse     12,50")) << "the first is shown";

    // A printout stored while the overview is open joins it.
    port.send_now(printout_of("0815", "10.02.26 11:00", "3"));
    clock.advance_by(3000);
    EXPECT_EQ(cell(w, r, 2), "1");
    EXPECT_EQ(cell(w, r, 3), "1") << "no number is missing any more";
    EXPECT_EQ(cell(w, r, 14), "");

    // The hall filter keeps the hall's machines.
    w.uebersicht_halle->setCurrentIndex(w.uebersicht_halle->findText("3"));
    EXPECT_EQ(w.uebersicht_tabelle->model()->rowCount(), 2);
}

// "Exportieren …" writes the chosen period of the ticked machines into the
// folder the user picks, with the overview as a PDF.
TEST_F(OverviewWindowTest, TheChosenPeriodOfTheTickedMachinesIsExported) {
    write_file("a.txt", stored_printout(printout_of("0815", "05.11.26 10:00", "1"), true));
    write_file("b.txt", stored_printout(printout_of("4711", "06.11.26 10:00", "9"), true));
    write_file("c.txt", stored_printout(printout_of("0815", "05.12.26 10:00", "2"), true));
    Form1& f = load();
    f.archive()->uebersichtbutton->click();
    OverviewWindow& w = *f.overview();
    w.uebersicht_zeitraum->setCurrentIndex(0);
    w.uebersicht_teil->setCurrentIndex(10);  // November
    QAbstractItemModel* m = w.uebersicht_tabelle->model();
    const int r4711 = row_of_machine(w, "4711");
    ASSERT_GE(r4711, 0);
    ASSERT_TRUE(m->setData(m->index(r4711, 0), Qt::Unchecked, Qt::CheckStateRole));
    const std::filesystem::path target = folder() / "export";
    dialogs.folder_as = QString::fromStdString(utf8_from_path(target));
    w.uebersicht_export->click();
    const auto csv = read_whole_file(target / "ausdrucke.csv");
    ASSERT_TRUE(csv) << f.statuszeile()->text().toStdString();
    EXPECT_NE(csv->find(";a.txt;"), std::string::npos) << *csv;
    EXPECT_EQ(csv->find(";b.txt;"), std::string::npos) << "4711 is not ticked";
    EXPECT_EQ(csv->find(";c.txt;"), std::string::npos) << "December is not November";
    EXPECT_EQ(read_whole_file(target / "Originale" / "a.txt"), read_file("a.txt"));
    ASSERT_EQ(printers.pdfs.size(), 1u);
    EXPECT_TRUE(printers.pdfs[0].first.endsWith("uebersicht.pdf"));
    EXPECT_TRUE(printers.pdfs[0].second.front().a4_landscape);
    EXPECT_TRUE(printers.pdfs[0].second.front().lines.join('\n').contains("November 2026"));
    EXPECT_EQ(f.statuszeile()->text(),
              QString::fromUtf8("Export November 2026: 1 Ausdrucke nach %1 geschrieben.")
                  .arg(QDir::toNativeSeparators(dialogs.folder_as)));
    EXPECT_EQ(w.uebersicht_jahr->currentText(), "2026");
}

}  // namespace
}  // namespace velko::test
