/*
 * Shows an Overview as a table with one row per machine and columns for the label, the twelve
 * months of the chosen year, the year total and the gaps, in a top-level window of its own.
 * OverviewModel reads rows directly from the Overview reference and writes tick state into the
 * window's unticked_ set. HallFilter sits between the model and the table: it filters rows by hall
 * and sorts them by the model's UserRole values. The window fills its combo boxes from the
 * Overview and uses filling_ so that its own refills do not trigger year or hall changes. The
 * model keeps no copy of the rows, so the owner must call refresh or show_overview after the
 * Overview changes.
 */
#include "archive/overview_window.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt_controls.h"

namespace velko {
namespace {

// Column 0 is the machine label and columns 1 to 12 are the months, so kYearColumn is 13 and
// kGapColumn is 14, the last column.
constexpr int kMonths = 12;
constexpr int kYearColumn = kMonths + 1;
constexpr int kGapColumn = kMonths + 2;
const char* const kMonthNames[kMonths] = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                                          "Jul", "Aug", "Sep",        "Okt", "Nov", "Dez"};

// Passes the explicit byte length rather than relying on a terminator, so the whole std::string is
// converted as UTF-8.
QString u(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// "3, 7–9, 12": numbers, runs of them shortened.
QString number_runs(const std::vector<long long>& numbers) {
    // Expects ascending numbers. For example, {3, 7, 8, 9, 12} gives "3, 7–9, 12". A duplicate is
    // not a run, so {5, 5} gives "5, 5", and an empty vector gives no parts.
    QStringList parts;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        parts << (i == j ? QString::number(numbers[i])
                         : QString("%1\u2013%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return parts.join(", ");
}

}  // namespace

// Table model over the window's Overview. Both the Overview and the unticked set are held by
// reference and must outlive the model, which is parented to the window.
class OverviewModel : public QAbstractTableModel {
  public:
    OverviewModel(const Overview& o, std::set<std::string>& unticked, QObject* parent)
        : QAbstractTableModel(parent), o_(o), unticked_(unticked) {}

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // No cell is editable; only column 0 adds a check box, and setData accepts only that box's
        // CheckStateRole.
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
            return false;
        // The index comes from the source model, so its row is a direct index into the Overview's
        // rows, not a view row.
        const std::string& key = o_.rows()[static_cast<std::size_t>(index.row())].key;
        // Only Checked removes the key from the unticked set; any other state, including partially
        // checked, adds it.
        if (value.toInt() == Qt::Checked)
            unticked_.erase(key);
        else
            unticked_.insert(key);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

    // Because the model holds no data of its own, an empty reset is enough to make views re-read
    // the row count and every cell after the Overview's row list changed.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // One signal for all: the sorting proxy sorts again once, not per row.
    void all_changed() {
        // The guard avoids building index(-1, ...) when there are no rows.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(o_.rows().size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        // kGapColumn + 1 gives fifteen columns: label, twelve months, year and gaps.
        return parent.isValid() ? 0 : kGapColumn + 1;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        if (section == 0)
            return QString::fromUtf8("Gerät");
        if (section <= kMonths)
            return QString::fromUtf8(kMonthNames[section - 1]);
        return section == kYearColumn ? QString::fromUtf8("Jahr") : QString::fromUtf8("Lücken");
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // The row bound guards against a stale index if the Overview shrank before the next reset.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const MachineRow& row = o_.rows()[static_cast<std::size_t>(index.row())];
        const int c = index.column();
        if (c == 0)
            return label(row, role);
        // c - 1 turns column 1..12 into the month index 0..11 that month() and the row arrays use.
        if (c <= kMonths)
            return month(row, c - 1, role);
        if (c == kYearColumn)
            return role == Qt::DisplayRole || role == Qt::UserRole ? QVariant(row.year_total)
                                                                   : QVariant();
        // The gap column shows nothing for zero, but its UserRole still returns the number so that
        // sorting places zero-gap rows correctly.
        if (role == Qt::DisplayRole)
            return row.missing_total > 0 ? QVariant(QString::number(row.missing_total))
                                         : QVariant();
        if (role == Qt::UserRole)
            return QVariant(row.missing_total);
        if (role == Qt::ToolTipRole && row.missing_total > 0)
            return QString::fromUtf8("Fehlende Ausdruck-Nummern: %1%2")
                .arg(number_runs(row.missing),
                     static_cast<long long>(row.missing.size()) < row.missing_total
                         ? QString::fromUtf8(" … (%1 in allem)").arg(row.missing_total)
                         : QString());
        return {};
    }

  private:
    // Column 0: the row label, the tick state from unticked_, a sort key, and a tooltip for rows
    // without a machine number.
    QVariant label(const MachineRow& row, int role) const {
        if (role == Qt::DisplayRole)
            return u(row_label(row));
        if (role == Qt::CheckStateRole)
            return unticked_.count(row.key) ? Qt::Unchecked : Qt::Checked;
        if (role == Qt::UserRole) {
            // Numbers by their value, names after them, the rest last.
            const std::string& key =
                row.kind == MachineRow::Kind::name ? row.machine_name : row.machine_no;
            // The kind's integer comes first. A number key is then right-aligned and padded with
            // '0' to width 20, so digit strings of up to 20 characters compare as text in numeric
            // order: "7" sorts before "12" because "…0007" < "…0012".
            return QString("%1%2")
                .arg(static_cast<int>(row.kind))
                .arg(u(key), row.kind == MachineRow::Kind::number ? 20 : 0, QChar('0'));
        }
        if (role == Qt::ToolTipRole && row.kind == MachineRow::Kind::unknown)
            return QString::fromUtf8(
                "In diesen Ausdrucken wurde keine Gerätenummer und kein Gerätename erkannt "
                "(kein VDAI-Feld und kein passender Suchbegriff).");
        if (role == Qt::ToolTipRole && row.kind == MachineRow::Kind::name)
            return QString::fromUtf8("In diesen Ausdrucken wurde keine Gerätenummer erkannt.");
        return {};
    }

    QVariant month(const MachineRow& row, int m, int role) const {
        // Computed once per call, because both the background and the tooltip use it.
        const bool missing = month_missing(row, o_.year(), m);
        switch (role) {
            case Qt::DisplayRole:
                return u(cell_text(row, o_.year(), m));
            case Qt::UserRole:
                // Sorting a month column uses the readout count, not the cell text with its flag
                // letters.
                return row.counted[m];
            case Qt::TextAlignmentRole:
                return QVariant(Qt::AlignCenter);
            case Qt::BackgroundRole:
                // A missing month takes its own colour before any flag colour; flagged months
                // without a missing printout get the second colour.
                if (missing)
                    return QColor(255, 205, 205);
                if (row.gap[m] || row.close[m] || row.incomplete[m] || row.deleted[m])
                    return QColor(255, 240, 180);
                return {};
            case Qt::ToolTipRole:
                return tip(row, m, missing);
            default:
                return {};
        }
    }

    QString tip(const MachineRow& row, int m, bool missing) const {
        // Lines are added in a fixed order: missing, count, gap, close, incomplete, deleted,
        // copies, and then one line per readout in the cell.
        QStringList lines;
        if (missing)
            lines << QString::fromUtf8("Kein Ausdruck in diesem Monat.");
        if (row.counted[m])
            lines << QString::fromUtf8("%1 Auslesung(en)").arg(row.counted[m]);
        if (row.gap[m])
            lines << QString::fromUtf8("Lücke in den Ausdruck-Nummern davor (fehlend: %1)")
                         .arg(number_runs(row.missing));
        if (row.close[m])
            lines << QString::fromUtf8("Zwei Auslesungen weniger als eine Stunde auseinander");
        if (row.incomplete[m])
            lines << QString::fromUtf8("%1 unvollständig übertragen").arg(row.incomplete[m]);
        if (row.deleted[m])
            lines << QString::fromUtf8("%1 mit „Löschen“ gelöscht").arg(row.deleted[m]);
        if (row.copies[m])
            lines << QString::fromUtf8(
                         "%1 Kopie(n): derselbe Ausdruck noch einmal gespeichert, "
                         "zählt einmal")
                         .arg(row.copies[m]);
        // cells[m] holds indices into readouts(), and o_.time(i) gives each readout's time.
        for (std::size_t i : row.cells[static_cast<std::size_t>(m)])
            lines << u(o_.readouts()[i].file) + "  " + u(time_text(o_.time(i)));
        return lines.join('\n');
    }

    // References to the owner's Overview and to the window's unticked_ set, which setData changes.
    const Overview& o_;
    std::set<std::string>& unticked_;
};

// The hall filter: every row, or the rows of one hall.
class HallFilter : public QSortFilterProxyModel {
  public:
    HallFilter(const Overview& o, QObject* parent) : QSortFilterProxyModel(parent), o_(o) {}
    void set_hall(std::string hall) {
        hall_ = std::move(hall);
        // Makes the proxy run filterAcceptsRow again for every source row.
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int source_row, const QModelIndex&) const override {
        // An empty hall_ accepts every row; otherwise hall_no must equal it exactly.
        return hall_.empty() || o_.rows()[static_cast<std::size_t>(source_row)].hall_no == hall_;
    }

  private:
    const Overview& o_;
    std::string hall_;
};

// The model must exist before the filter's source is set, and the table is given the filter rather
// than the model, so every index the table emits is a proxy index.
OverviewWindow::OverviewWindow(Overview& overview, QWidget* parent)
    : QWidget(parent, Qt::Window), overview_(overview) {
    setObjectName("Uebersicht");
    setWindowTitle(QString::fromUtf8("VELKO \u2013 Übersicht der Auslesungen"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QString::fromUtf8("Jahr:"), this));
    uebersicht_jahr = make<QComboBox>(this, "uebersicht_jahr");
    top->addWidget(uebersicht_jahr);
    top->addWidget(new QLabel(QString::fromUtf8("Halle:"), this));
    uebersicht_halle = make<QComboBox>(this, "uebersicht_halle");
    top->addWidget(uebersicht_halle);
    top->addStretch(1);
    layout->addLayout(top);

    model_ = new OverviewModel(overview_, unticked_, this);
    filter_ = new HallFilter(overview_, this);
    filter_->setSourceModel(model_);
    // Sorting uses the model's UserRole values: counts, totals and the label sort key.
    filter_->setSortRole(Qt::UserRole);
    uebersicht_tabelle = make<QTableView>(this, "uebersicht_tabelle");
    uebersicht_tabelle->setModel(filter_);
    uebersicht_tabelle->setSortingEnabled(true);
    // Column -1 starts the table unsorted, with rows in the Overview's order until a header is
    // clicked.
    uebersicht_tabelle->sortByColumn(-1, Qt::AscendingOrder);
    uebersicht_tabelle->setSelectionMode(QAbstractItemView::SingleSelection);
    uebersicht_tabelle->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Ticking still works because the check box in column 0 goes through setData with
    // CheckStateRole, not through an editor.
    uebersicht_tabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    uebersicht_tabelle->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except the label column, which takes the remaining width.
    uebersicht_tabelle->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(uebersicht_tabelle, 1);

    uebersicht_legende = make<QLabel>(this, "uebersicht_legende");
    uebersicht_legende->setWordWrap(true);
    uebersicht_legende->setText(QString::fromUtf8(
        "Zahl: Auslesungen im Monat (ein doppelt gespeicherter Ausdruck zählt einmal). "
        "Rot: kein Ausdruck, obwohl das Gerät davor und danach ausgelesen wurde. "
        "L Lücke in den Ausdruck-Nummern · Z zwei Auslesungen weniger als eine Stunde "
        "auseinander · U unvollständig übertragen · G mit „Löschen“ gelöscht · K Kopie. "
        "Ein Ausdruck gehört zum Monat der Zeit, die in ihm steht, sonst zum Monat des "
        "Speicherns. Ein Klick wählt die Ausdrucke in der Dateiliste."));
    layout->addWidget(uebersicht_legende);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QString::fromUtf8("Zeitraum:"), this));
    uebersicht_zeitraum = make<QComboBox>(this, "uebersicht_zeitraum");
    uebersicht_zeitraum->addItems(
        {QString::fromUtf8("Monat"), QString::fromUtf8("Quartal"), QString::fromUtf8("Jahr")});
    uebersicht_teil = make<QComboBox>(this, "uebersicht_teil");
    buttons->addWidget(uebersicht_zeitraum);
    buttons->addWidget(uebersicht_teil);
    uebersicht_export = button(this, "uebersicht_export", QString::fromUtf8("Exportieren …"));
    uebersicht_export->setToolTip(QString::fromUtf8(
        "Schreibt die Ausdrucke des Zeitraums der angehakten Geräte in einen Ordner: "
        "ausdrucke.csv, jeden Ausdruck lesbar und im Original, die Übersicht als PDF."));
    uebersicht_drucken =
        button(this, "uebersicht_drucken", QString::fromUtf8("Übersicht drucken …"));
    uebersicht_schliessen = button(this, "uebersicht_schliessen", QString::fromUtf8("Schließen"));
    buttons->addWidget(uebersicht_export);
    buttons->addWidget(uebersicht_drucken);
    buttons->addStretch(1);
    buttons->addWidget(uebersicht_schliessen);
    layout->addLayout(buttons);
    resize(900, 560);

    // Filled once before the connection, because the connection only reacts to later changes. The
    // period box starts at index 0, so the parts start as months.
    fill_parts();
    connect(uebersicht_zeitraum, &QComboBox::currentIndexChanged, this, [this] { fill_parts(); });
    connect(uebersicht_jahr, &QComboBox::currentIndexChanged, this, [this] {
        // clear() during fill_years emits index -1, and set_year's own sync sets filling_; both
        // cases are ignored here.
        if (!filling_ && uebersicht_jahr->currentIndex() >= 0)
            set_year(uebersicht_jahr->currentData().toInt());
    });
    connect(uebersicht_halle, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            filter_->set_hall(uebersicht_halle->currentIndex() > 0
                                  ? uebersicht_halle->currentText().toStdString()
                                  : std::string());
    });
    // i.row() is a proxy row; files_of maps it back to the source row.
    connect(uebersicht_tabelle, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (cell_chosen)
            cell_chosen(files_of(i.row(), i.column()));
    });
    connect(uebersicht_export, &QPushButton::clicked, this, [this] {
        if (export_clicked)
            export_clicked();
    });
    connect(uebersicht_drucken, &QPushButton::clicked, this, [this] {
        if (print_clicked)
            print_clicked();
    });
    connect(uebersicht_schliessen, &QPushButton::clicked, this, &QWidget::close);
}

OverviewWindow::~OverviewWindow() = default;

// If no year is set, or the set year has no read-outs, falls back to the last entry of years(), or
// to 0 when there are none. Then the table is reset and both combo boxes are refilled.
void OverviewWindow::show_overview() {
    const int year = overview_.year();
    const std::vector<int> years = overview_.years();
    if (year == 0 || std::find(years.begin(), years.end(), year) == years.end())
        overview_.set_year(years.empty() ? 0 : years.back());
    model_->reset();
    fill_years();
    fill_halls();
}

// A new row needs the model told; a changed one only its cells.
void OverviewWindow::refresh() {
    // The halls are refilled only on a reset, when the row count differs.
    if (static_cast<int>(overview_.rows().size()) != model_->rowCount()) {
        model_->reset();
        fill_halls();
    } else {
        model_->all_changed();
    }
    // The year box is refilled only when the number of years differs from its entry count.
    if (static_cast<int>(overview_.years().size()) != uebersicht_jahr->count())
        fill_years();
}

// Updates the Overview, repaints every cell, and moves the combo to the year under filling_ so its
// change signal does not call set_year again. A year missing from the combo leaves the combo as it
// is.
void OverviewWindow::set_year(int year) {
    overview_.set_year(year);
    model_->all_changed();
    const int i = uebersicht_jahr->findData(year);
    if (i >= 0 && i != uebersicht_jahr->currentIndex()) {
        filling_ = true;
        uebersicht_jahr->setCurrentIndex(i);
        filling_ = false;
    }
}

void OverviewWindow::fill_years() {
    filling_ = true;
    uebersicht_jahr->clear();
    for (int y : overview_.years()) uebersicht_jahr->addItem(QString::number(y), y);
    // findData returns -1 when the Overview's year is not listed, which leaves the box with no
    // selection.
    uebersicht_jahr->setCurrentIndex(uebersicht_jahr->findData(overview_.year()));
    filling_ = false;
}

void OverviewWindow::fill_halls() {
    // Remembers a chosen hall by its text, because clear() discards the selection.
    const QString keep =
        uebersicht_halle->currentIndex() > 0 ? uebersicht_halle->currentText() : QString();
    filling_ = true;
    uebersicht_halle->clear();
    uebersicht_halle->addItem(QString::fromUtf8("alle Hallen"));
    for (const std::string& h : overview_.halls()) uebersicht_halle->addItem(u(h));
    const int i = keep.isEmpty() ? 0 : uebersicht_halle->findText(keep);
    // A hall that is no longer listed gives findText -1, which max turns into 0, "alle Hallen".
    uebersicht_halle->setCurrentIndex(std::max(0, i));
    filling_ = false;
    // The filter is set directly because filling_ suppressed the combo's own handler during the
    // refill.
    filter_->set_hall(uebersicht_halle->currentIndex() > 0
                          ? uebersicht_halle->currentText().toStdString()
                          : std::string());
}

// Index 0 offers twelve months and index 1 four quarters. Any other index, "Jahr", leaves the part
// box empty and disabled.
void OverviewWindow::fill_parts() {
    uebersicht_teil->clear();
    switch (uebersicht_zeitraum->currentIndex()) {
        case 0:
            for (const char* m : {"Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni",
                                  "Juli", "August", "September", "Oktober", "November", "Dezember"})
                uebersicht_teil->addItem(QString::fromUtf8(m));
            uebersicht_teil->setEnabled(true);
            break;
        case 1:
            for (int q = 1; q <= 4; ++q)
                uebersicht_teil->addItem(QString::fromUtf8("%1. Quartal").arg(q));
            uebersicht_teil->setEnabled(true);
            break;
        default:
            uebersicht_teil->setEnabled(false);
            break;
    }
}

ExportPeriod OverviewWindow::chosen_period() const {
    ExportPeriod p;
    p.year = overview_.year();
    // In year mode the part box is empty and reports -1, so the index is clamped to 0.
    const int part = std::max(0, uebersicht_teil->currentIndex());
    switch (uebersicht_zeitraum->currentIndex()) {
        case 0:
            p.first_month = p.last_month = part + 1;
            // For example, part 2 gives month 3 and the text Y-03, with the month zero-padded to
            // two digits.
            p.text = QString("%1-%2").arg(p.year).arg(part + 1, 2, 10, QChar('0')).toStdString();
            break;
        case 1:
            // Part q gives months 3q+1 to 3q+3. For example, index 2 gives months 7 to 9 and the
            // text Y-Q3.
            p.first_month = 3 * part + 1;
            p.last_month = 3 * part + 3;
            p.text = QString("%1-Q%2").arg(p.year).arg(part + 1).toStdString();
            break;
        default:
            // The year case sets only the text; the month range stays at ExportPeriod's defaults.
            p.text = std::to_string(p.year);
            break;
    }
    return p;
}

std::set<std::string> OverviewWindow::chosen_machines() const {
    // An empty result means every machine, so nothing unticked returns empty right away.
    if (unticked_.empty())
        return {};
    std::set<std::string> keys;
    // Only rows currently in the Overview count, so keys of rows that have gone are ignored.
    for (const MachineRow& row : overview_.rows())
        if (!unticked_.count(row.key))
            keys.insert(row.key);
    // None ticked is none chosen, not all: a key no row has keeps the set from being empty.
    if (keys.empty())
        keys.insert("\x01");
    return keys;
}

ExportResult OverviewWindow::run_export(FileWriter& files, const Fingerprints& fingerprints,
                                        Printers& printers, const ExportJob& job) {
    const int shown = overview_.year();
    // The free run_export works on the same Overview and may change its year. set_year afterwards
    // restores the shown year, repaints the cells and resyncs the year box.
    ExportResult r = velko::run_export(files, fingerprints, printers, overview_, job);
    set_year(shown);
    return r;
}

std::vector<std::string> OverviewWindow::files_of(int view_row, int column) const {
    // Only the row matters for the mapping, so column 0 is used. A view row outside the proxy
    // gives an invalid index and no files.
    const QModelIndex source = filter_->mapToSource(filter_->index(view_row, 0));
    if (!source.isValid())
        return {};
    const MachineRow& row = overview_.rows()[static_cast<std::size_t>(source.row())];
    std::vector<std::string> files;
    auto take = [&](std::size_t i) {
        // Readouts marked deleted are left out of the list.
        if (!overview_.readouts()[i].deleted)
            files.push_back(overview_.readouts()[i].file);
    };
    // A month column gives that month's cell; the label, year and gap columns give every cell of
    // the row.
    if (column >= 1 && column <= kMonths) {
        for (std::size_t i : row.cells[static_cast<std::size_t>(column - 1)]) take(i);
    } else {
        for (const auto& cell : row.cells)
            for (std::size_t i : cell) take(i);
    }
    return files;
}

}  // namespace velko
