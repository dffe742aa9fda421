#pragma once
// Reads printed PDF files back as text with poppler's pdftotext, one
// character per 6 points, so that runs of blanks survive.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velko::test {

bool have_pdftotext();

// The lines of each page, trailing blanks removed; nullopt when the file
// cannot be read.
std::optional<std::vector<QStringList>> pdf_pages(const QString& file);

// The lines as pdftotext gives them back: without trailing blanks, and with
// the blanks every line has in front (the sheet's edge) taken away.
std::vector<QStringList> without_common_indent(std::vector<QStringList> pages);

}  // namespace velko::test
