#pragma once
// Tab 1 "Drucker": printer and font choice, the size boxes, and printing of
// what the display shows, on paper or as a preview.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/printers.h"
#include "settings/settings.h"

namespace velko {

class PrintTab : public QWidget {
    Q_OBJECT
  public:
    static constexpr int tab_index = 1;  // its place in the window's tabs

    // Prints `shown_lines`, the lines of the printout shown, and sets the
    // font of `display`, which shows them; a disabled column box takes the
    // look of `read_only_box`. A preview saved as PDF is offered in
    // `start_folder`.
    PrintTab(Settings& settings, Printers& printers, Dialogs& dialogs,
             const std::vector<std::string>& shown_lines, QListWidget* display,
             const QWidget& read_only_box, const std::string& start_folder,
             QWidget* parent = nullptr);

    void fill_printer_list();
    void fill_font_list();
    void printer_changed();
    void font_changed();
    void apply_display_font();
    void Check9_Click();
    void Druckbutton_Click();  // the button sits beside the tabs
    void seitenansicht_Click();

    QComboBox* Druckercombo = nullptr;
    QComboBox* schriftcombo = nullptr;
    QLineEdit* anzeigeschriftgroessetextbox = nullptr;
    QLineEdit* druckerschriftgroessetextbox = nullptr;
    QCheckBox* Check9 = nullptr;
    QLineEdit* spaltentextbox = nullptr;
    QLineEdit* zeilentextbox = nullptr;
    QLineEdit* spaltenleertextbox = nullptr;
    QLineEdit* heftrandtextbox = nullptr;
    QLabel* Label15 = nullptr;
    QPushButton* seitenansicht = nullptr;  // print preview of what "Drucken" prints
    // What printing did or why it failed, in words for the status line.
    std::function<void(const QString& text)> tell;
    // Several printouts chosen together (in the file list), each as the
    // display would show it; fewer than two leave `printouts` empty and the
    // display prints. False with the reason when one cannot be read.
    std::function<bool(std::vector<std::vector<std::string>>& printouts, QString& reason)>
        chosen_printouts;

  private:
    void create_controls();
    void connect_events();
    PrintJob job_settings() const;
    // `printouts`: how many printouts the jobs hold.
    bool print_jobs(std::vector<PrintJob>& jobs, std::size_t& printouts, QString& reason) const;
    void say(const QString& text) const;
    // When a multi-column page has more lines than one sheet holds in the
    // chosen size: how it is fitted, in words; empty otherwise.
    QString sheet_fit_note(const std::vector<PrintJob>& jobs) const;

    Settings& settings_;
    Printers& printers_;
    Dialogs& dialogs_;
    const std::vector<std::string>& shown_lines_;
    QListWidget* List1;
    const QWidget& read_only_box_;
    const std::string& start_folder_;
};

}  // namespace velko
