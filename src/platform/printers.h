#pragma once
// The printers of the system, as the window needs them.
#include <QString>
#include <QStringList>

namespace velko {

struct PrintJob {
    QString printer;  // empty: the default printer
    QString font;
    int font_size = 10;
    QStringList lines;  // one printed line each; the printer starts a new sheet when one is full
};

class Printers {
public:
    virtual ~Printers() = default;
    virtual QStringList installed() = 0;  // device names, in the system's order
    virtual QString default_printer() = 0;
    virtual QStringList font_families() = 0;
    // One print job; false with a reason when it could not be made.
    virtual bool print(const PrintJob& job, QString* error) = 0;
};

}  // namespace velko
