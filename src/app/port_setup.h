#pragma once
// The adapter's port and speed as the read-out tab sets them: the lists of
// ports and speeds, applying a choice to the port, and device mode.
#include <QComboBox>
#include <QObject>
#include <functional>
#include <vector>

#include "serial/comm_port.h"
#include "settings/settings.h"

namespace velko {

class ReadoutTab;
class CodeBoxes;

class PortSetup : public QObject {
    Q_OBJECT
  public:
    // `enable_device_tab` follows the device-mode box.
    PortSetup(ReadoutTab& readout, CommPort& port, Settings& settings, CodeBoxes& code,
              std::function<void(bool)> enable_device_tab, QObject* parent = nullptr);

    void port_probe();
    // Each entry of the port list gets the device file and what the system
    // reports about it as its tip.
    void fill_port_tips();
    void fill_speed_list();
    void com_changed();
    void tolvaris_modus_setzen();
    void Check8_Click();
    void comcombo_Change();
    void baudcombo_Change();
    // Port, speed and device mode stay as they are while `busy` (a start
    // sequence or an acknowledged transfer uses the port); the speed is
    // fixed in device mode anyway.
    void lock_choice(bool busy);

    // After com_changed: the port may be open anew.
    std::function<void()> port_opened;
    // The chosen port exists but refused to open (busy, no permission).
    std::function<void(OpenResult)> port_refused;
    // Device mode was switched off.
    std::function<void()> device_mode_left;
    // Leaving device mode: the device is told before the port changes.
    std::function<void()> say_goodbye;

  private:
    void connect_port_combo(QComboBox* combo, void (PortSetup::*handler)());

    ReadoutTab& readout_;
    CommPort& MSComm1;
    Settings& settings_;
    CodeBoxes& code_;
    std::function<void(bool)> enable_device_tab_;
    // The ports above COM 8 the probe listed: their entries name them whole.
    std::vector<int> listed_above_;
};

}  // namespace velko
