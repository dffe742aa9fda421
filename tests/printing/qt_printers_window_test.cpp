// The drawing of print jobs on paper, read back from PDF files, and the
// preview dialog.
#include "platform/qt_printers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "pdf_text.h"
#include "printing/page_layout.h"
#include "qstring_print.h"
#include "support/real_part.h"

namespace velko::test {
namespace {

const char* const kMono = "DejaVu Sans Mono";

// SetUp demands pdftotext and DejaVu Sans Mono through VELKO_NEED_PART before any test body uses
// them, and every test writes its PDF files into the temporary folder dir.
class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        VELKO_NEED_PART(have_pdftotext(), "pdftotext (poppler-utils)");
        VELKO_NEED_PART(QFontDatabase::families().contains(kMono), "the font " << kMono);
        ASSERT_TRUE(dir.isValid());
    }
    // Gives every test the same font, DejaVu Sans Mono at size 10, so lines of equal length come
    // out equally wide and pdftotext keeps their blanks.
    static PrintJob job(QStringList lines) {
        PrintJob j;
        j.font = kMono;
        j.font_size = 10;
        j.lines = std::move(lines);
        return j;
    }
    QTemporaryDir dir;
    QtPrinters printers;
};

// Two jobs must give two pages. Blanks in front, blanks inside and the empty line all survive,
// once the sheet's own edge is taken away by without_common_indent.
TEST_F(Render, EveryJobStartsOnANewSheetAndLinesKeepTheirBlanks) {
    const QString file = dir.filePath("zwei.pdf");
    QString error;
    ASSERT_TRUE(printers.save_pdf(
        {job({"   Zeile 1   Spalte", "", "Zeile 3"}), job({"   Seite 2"})}, file, &error))
        << error.toStdString();
    auto pages = pdf_pages(file);
    ASSERT_TRUE(pages);
    const std::vector<QStringList> expected = {{"   Zeile 1   Spalte", "", "Zeile 3"},
                                               {"   Seite 2"}};
    EXPECT_EQ(without_common_indent(*pages), expected);
}

TEST_F(Render, AFullSheetGoesOnOnTheNextWithoutLosingALine) {
    QStringList lines;
    // The line numbers are padded to three digits, from "Zeile 001" to "Zeile 150". That is more
    // than one sheet holds, so the test requires at least two pages, none of them empty, together
    // holding every line in order.
    for (int i = 1; i <= 150; ++i) lines << QString("Zeile %1").arg(i, 3, 10, QChar('0'));
    const QString file = dir.filePath("lang.pdf");
    ASSERT_TRUE(printers.save_pdf({job(lines)}, file, nullptr));
    auto pages = pdf_pages(file);
    ASSERT_TRUE(pages);
    ASSERT_GE(pages->size(), 2u);
    QStringList all;
    for (const QStringList& page : without_common_indent(*pages)) {
        EXPECT_FALSE(page.isEmpty());
        all << page;
    }
    EXPECT_EQ(all, lines);
}

// A multi-column page with the first-start values: 75 lines in size 10 are
// taller than an A4 sheet. Drawn as they are they spill onto a second sheet;
// as one page they are made smaller and stay on one, every line whole.
TEST_F(Render, AMultiColumnPageOf75LinesInSize10StaysOnOneA4Sheet) {
    std::vector<std::string> entries;
    for (int i = 1; i <= 225; ++i) entries.push_back("Eintrag " + std::to_string(i));
    // 225 entries with these values; the assertions require exactly one page of 75 lines.
    const std::vector<PrintPage> layout = multi_column_pages(entries, ColumnLayout{3, 75, 5, 5});
    ASSERT_EQ(layout.size(), 1u);
    QStringList lines;
    for (const std::string& l : layout[0]) lines << QString::fromStdString(l);
    ASSERT_EQ(lines.size(), 75);

    auto pages_of = [&](bool one_sheet, const QString& name) {
        PrintJob j = job(lines);
        j.one_sheet = one_sheet;
        const QString file = dir.filePath(name);
        {
            // The writer lives in its own block, so it is destroyed and the file is finished
            // before pdf_pages reads it. The page is A4 with 10 mm margins at 1200 dpi.
            QPdfWriter writer(file);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
            writer.setResolution(1200);
            EXPECT_TRUE(render_print_jobs(writer, {j}));
        }
        return pdf_pages(file);
    };
    const auto spilled = pages_of(false, "wie_vorher.pdf");
    ASSERT_TRUE(spilled);
    EXPECT_EQ(spilled->size(), 2u);

    const auto fitted = pages_of(true, "ein_blatt.pdf");
    ASSERT_TRUE(fitted);
    ASSERT_EQ(fitted->size(), 1u);
    QStringList got = without_common_indent(*fitted)[0];
    while (!got.isEmpty() && got.back().trimmed().isEmpty()) got.removeLast();
    ASSERT_EQ(got.size(), 75);
    for (int i = 0; i < 75; ++i)
        EXPECT_EQ(got[i].simplified(), lines[i].simplified()) << "line " << i + 1;
}

TEST_F(Render, AFileThatCannotBeWrittenGivesAReason) {
    QString error;
    // The folder "fehlt" does not exist inside dir, so the file cannot be created.
    EXPECT_FALSE(printers.save_pdf({job({"a"})}, dir.filePath("fehlt/x.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Looks at the preview once it is open, then closes it.
template <class Check>
void when_preview_open(Check check) {
    // The timer is started before the preview opens, because preview() does not return while the
    // dialog is open. Every 10 ms it looks for the modal preview dialog. Once found, it stops and
    // deletes itself, runs check, and rejects the dialog, which lets preview() return.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        check(*dialog);
        dialog->reject();
    });
    poll->start(10);
}

TEST(Preview, ShowsEveryJobOnItsOwnSheetAndOffersAPdfFile) {
    PrintJob j;
    j.font = kMono;
    j.lines = {"a", "b"};
    int pages = -1, saves = 0;
    bool save_offered = false;
    bool fit_width = false;  // a sheet's width fills the view: readable
    // The callback notes the page count and zoom mode, then triggers the action named
    // "als_pdf_speichern" once. Three copies of j must give three pages, and the save callback
    // must run exactly once.
    when_preview_open([&](QPrintPreviewDialog& dialog) {
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(view, nullptr);
        view->updatePreview();
        pages = view->pageCount();
        fit_width = view->zoomMode() == QPrintPreviewWidget::FitToWidth;
        if (auto* save = dialog.findChild<QAction*>("als_pdf_speichern")) {
            save_offered = save->text() == "Als PDF speichern";
            save->trigger();
        }
    });
    QtPrinters printers;
    EXPECT_TRUE(printers.preview(
        {j, j, j}, [&] { ++saves; }, nullptr));
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(fit_width);
    EXPECT_TRUE(save_offered);
    EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace velko::test
