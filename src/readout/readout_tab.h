#pragma once
// Tab 0 "Auslesen": how to read out, the adapter's port and speed, the read-out
// code, the machine's name and the start button; the stored printouts beside.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "readout/option_boxes.h"

class QHBoxLayout;

namespace velko {

class ReadoutTab : public QWidget {
    Q_OBJECT
  public:
    static constexpr int tab_index = 0;  // its place in the window's tabs

    explicit ReadoutTab(QWidget* parent = nullptr);
    ~ReadoutTab() override;
    // The stored printouts, beside the adapter settings.
    void place_archive(QWidget* panel);

    QGroupBox* vdai_frame = nullptr;
    QComboBox* comcombo = nullptr;
    QComboBox* baudcombo = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    std::unique_ptr<OptionBoxes> options;  // Check1 to Check7, Check16, Check17
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr,
              *Check5 = nullptr, *Check6 = nullptr, *Check7 = nullptr, *Check16 = nullptr,
              *Check17 = nullptr;
    QCheckBox* Check8 = nullptr;
    QPushButton* startbutton = nullptr;
    QPushButton* start_abbrechen = nullptr;  // stops a running start sequence

  private:
    QHBoxLayout* row_ = nullptr;
};

}  // namespace velko
