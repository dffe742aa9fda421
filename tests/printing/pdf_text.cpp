/*
 * Reads PDF text back through the external pdftotext tool. pdf_pages keeps the page layout, splits
 * pages at form feeds and lines at newlines, and drops trailing blanks. without_common_indent
 * shifts every page left by the smallest indent of any non-empty line.
 */
#include "pdf_text.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <limits>

namespace velko::test {
namespace {

QString trimmed_right(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

int indent(const QString& s) {
    int i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return i;
}

}  // namespace

bool have_pdftotext() {
    return !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

std::optional<std::vector<QStringList>> pdf_pages(const QString& file) {
    QProcess p;
    p.start("pdftotext", {"-layout", "-fixed", "6", file, "-"});
    // A 20 s timeout, a crash or a nonzero exit all give nullopt.
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    QStringList raw = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
    if (!raw.isEmpty() && raw.back().trimmed().isEmpty())
        raw.pop_back();  // after the last page
    std::vector<QStringList> pages;
    for (const QString& page : raw) {
        QStringList lines;
        for (const QString& line : page.split('\n')) lines << trimmed_right(line);
        while (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
        pages.push_back(lines);
    }
    return pages;
}

std::vector<QStringList> without_common_indent(std::vector<QStringList> pages) {
    int common = std::numeric_limits<int>::max();
    for (const QStringList& page : pages)
        for (const QString& line : page)
            if (!line.isEmpty())
                common = std::min(common, indent(line));
    // With no non-empty line, common stays at the maximum and the pages come back unchanged.
    if (common == std::numeric_limits<int>::max())
        return pages;
    for (QStringList& page : pages)
        for (QString& line : page) line = line.mid(common);
    return pages;
}

}  // namespace velko::test
