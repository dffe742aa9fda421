#pragma once
// The read-out code as the boxes show it: the option boxes of the read-out tab
// and their twins on the device tab, the two key-code boxes, the code display,
// and the machine's name, which the file-name tab shows as well.
#include <QCheckBox>
#include <QObject>
#include <string>

#include "readout/read_out_code.h"
#include "settings/settings.h"

namespace velko {

class ReadoutTab;
class DeviceTab;
class NameTab;

class CodeBoxes : public QObject {
    Q_OBJECT
  public:
    // The machine's name "@57§" switches `store_scrambled` off: new printouts
    // are then stored plain.
    // The boxes show `entry` and write the user's changes to it.
    CodeBoxes(ReadoutTab& readout, DeviceTab& device, NameTab& names, Settings& settings,
              CodeEntry& entry, bool& store_scrambled, QObject* parent = nullptr);

    // The key code and the option field the boxes give; shows the code.
    void code_bilden(std::string& key_code, std::string& options);
    // The key code and option letters as entered, touching nothing.
    std::pair<std::string, std::string> code_shown() const;
    void code_bilden_scratch();
    // Ticks the boxes after the option letters of the settings.
    void code_einstellen();
    void option_box_Click(QCheckBox* box);
    QCheckBox* twin_of(QCheckBox* box) const;
    void Text2_Change();
    void Text8_Change();
    void Text1_Change();
    void Text7_Change();

  private:
    void connect_events();
    bool entered(const QCheckBox* readout_box) const;

    ReadoutTab& readout_;
    DeviceTab& device_;
    NameTab& names_;
    Settings& settings_;
    CodeEntry& entry_;
    bool& store_scrambled_;
};

}  // namespace velko
