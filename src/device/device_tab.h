/*
 * Declares the Tolvaris device tab as a QWidget whose constructor builds every control and leaves
 * it in a public pointer member, so the binding code reaches each control directly by name. The
 * two private helpers fill the basic and special pages. The constructor calls them once, after
 * both pages are in SSTab2.
 */
#pragma once
// Tab 3 "Tolvaris": status, transfers, settings and card preparation of the
// device, as controls; DeviceControls binds them to the device.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <memory>

#include "readout/option_boxes.h"

namespace velko {

class DeviceTab : public QWidget {
    Q_OBJECT
  public:
    static constexpr int tab_index = 3;  // its place in the window's tabs

    explicit DeviceTab(QWidget* parent = nullptr);
    ~DeviceTab() override;

    // Each pointer is null until the constructor runs. After that the widgets are owned by their
    // Qt parents, not by these members.
    QLabel* tolvaris_fehlerstatus = nullptr;
    QListWidget* List3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPushButton* balkenbutton = nullptr;
    QLabel* restzeit = nullptr;
    QTabWidget* SSTab2 = nullptr;
    // Index 0 is the "Ausdrucke:" label and index 1 the "Speicher:" label.
    std::array<QLabel*, 2> tolvarisstatus{};
    QPushButton* tolvaris_status_button = nullptr;
    QPushButton* verbindung_nochmal = nullptr;
    QPushButton* tolvaris_lesen_d = nullptr;
    QPushButton* tolvaris_datenrekunstruktion = nullptr;
    QPushButton* tolvaris_loeschen_button = nullptr;
    QPushButton* tolvaris_ausdatei_button = nullptr;
    QGroupBox* tolvaris_settings_frame = nullptr;
    QLineEdit* Text8 = nullptr;
    std::unique_ptr<OptionBoxes> options;  // Check18 to Check26, twins of the read-out tab's
    // Each of these is passed by address to OptionBoxes in create_basic_page.
    QCheckBox *Check18 = nullptr, *Check19 = nullptr, *Check20 = nullptr, *Check21 = nullptr,
              *Check22 = nullptr, *Check23 = nullptr, *Check24 = nullptr, *Check25 = nullptr,
              *Check26 = nullptr;
    QPushButton* tolvaris_vdai_button = nullptr;
    QScrollBar* tolvaris_lauftext = nullptr;
    QPushButton* tolvaris_grundeinstellung = nullptr;
    QLabel* Label32 = nullptr;
    QLineEdit* Text11 = nullptr;
    QPushButton* Command1 = nullptr;
    QLineEdit* Text12 = nullptr;
    QComboBox* tolvaris_laufwerkauswahl = nullptr;
    QPushButton* tolvaris_karte_vorbereiten = nullptr;

  private:
    void create_basic_page(QWidget* page);
    void create_special_page(QWidget* page);
};

}  // namespace velko
