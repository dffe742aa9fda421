#pragma once
// "Übersicht": a window of its own beside the main window, so the file list
// and the display stay in view. One row per machine, one column per month of
// the chosen year; a cell chosen selects its printouts in the file list.
// What the cells say is the overview's (overview.h); this only shows it.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "archive/export_run.h"
#include "archive/overview.h"

namespace velko {

class OverviewModel;
class HallFilter;

class OverviewWindow : public QWidget {
    Q_OBJECT
  public:
    // Shows `overview`, which its owner keeps up to date.
    explicit OverviewWindow(Overview& overview, QWidget* parent = nullptr);
    ~OverviewWindow() override;

    // Shows the overview anew: the year shown stays, or the latest one with read-outs.
    void show_overview();
    // The overview changed (a printout stored, renamed, deleted): the cells follow.
    void refresh();
    void set_year(int year);

    const Overview& overview() const { return overview_; }
    // The files (UTF-8, as in the folder) of the cell at that view row and
    // column: a month's, or the year's for the machine's other columns.
    std::vector<std::string> files_of(int view_row, int column) const;

    // What "Exportieren …" takes: the period set beside it in the shown year,
    // and the machines ticked (empty: every one).
    ExportPeriod chosen_period() const;
    std::set<std::string> chosen_machines() const;
    // Runs the export on what the window shows; the year shown stays.
    ExportResult run_export(FileWriter& files, const Fingerprints& fingerprints, Printers& printers,
                            const ExportJob& job);

    // The user chose a cell: its printouts (UTF-8 names, in time order).
    std::function<void(std::vector<std::string> files)> cell_chosen;
    std::function<void()> export_clicked;
    std::function<void()> print_clicked;

    QComboBox* uebersicht_jahr = nullptr;
    QComboBox* uebersicht_halle = nullptr;
    QComboBox* uebersicht_zeitraum = nullptr;  // "Monat", "Quartal", "Jahr"
    QComboBox* uebersicht_teil = nullptr;      // which month or quarter
    QTableView* uebersicht_tabelle = nullptr;
    QLabel* uebersicht_legende = nullptr;
    QPushButton* uebersicht_export = nullptr;
    QPushButton* uebersicht_drucken = nullptr;
    QPushButton* uebersicht_schliessen = nullptr;

  private:
    void fill_parts();
    void fill_years();
    void fill_halls();

    Overview& overview_;
    OverviewModel* model_ = nullptr;
    HallFilter* filter_ = nullptr;
    bool filling_ = false;
    std::set<std::string> unticked_;  // machines left out of an export
};

}  // namespace velko
