#pragma once
// Tab 2 "Dateiname": what a printout's file name is made of, the values found
// in the printout shown, the name they give, and the search terms that name
// machines without a VDAI name field.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>

#include "archive/printout_namer.h"
#include "settings/settings.h"

namespace velko {

class NameTab : public QWidget {
    Q_OBJECT
  public:
    static constexpr int tab_index = 2;  // its place in the window's tabs

    // The options and search terms are those of `settings`, which the boxes
    // show and change; `namer` holds the values found in the printout shown.
    // `local_time_text` gives the time of a printout that prints none,
    // `show_selected` shows the selected printout again after the search
    // terms changed.
    NameTab(Settings& settings, PrintoutNamer& namer, std::function<std::string()> local_time_text,
            std::function<void()> show_selected, QWidget* parent = nullptr);

    // The name the options give, shown in Text9; free in the start folder.
    // `incomplete`: the printout broke off, the name says so.
    std::string filenameoption_changed(const std::string& time_text, bool incomplete = false);
    std::string filenameoption_changed_s002(const std::string& base);
    void identify_machine(const std::string& text);
    // Shows the values of the printout shown and, in the preview, `name`.
    void show_values(const std::string& name);
    void show_preview(const std::string& name);
    // Shows the file-name options the settings file keeps.
    void show_name_options();
    void show_search_terms();
    void name_option_Click();
    void Command10_Click();
    void Command11_Click();

    // A message in words for the user (the status line).
    std::function<void(const QString&)> tell;

    // What identify_machine found in the printout shown last (Windows-1252).
    const Identification& shown() const { return namer_.shown(); }

    QCheckBox *Check10 = nullptr, *Check12 = nullptr, *Check13 = nullptr, *Check14 = nullptr,
              *Check15 = nullptr, *Check27 = nullptr;
    QLineEdit *Text4 = nullptr, *Text5 = nullptr, *Text6 = nullptr, *Text7 = nullptr,
              *Text9 = nullptr, *Text13 = nullptr, *Text14 = nullptr;
    QLineEdit* Text10 = nullptr;
    QPushButton* Command10 = nullptr;
    QPushButton* Command11 = nullptr;
    QListWidget* List2 = nullptr;
    QListWidget* suchbegriffe = nullptr;

  private:
    void create_controls();
    void connect_events();
    void option_box_changed(QCheckBox* box);

    Settings& settings_;
    PrintoutNamer& namer_;
    std::function<std::string()> local_time_text_;
    std::function<void()> show_selected_;
};

}  // namespace velko
