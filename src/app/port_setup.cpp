// The port list, the speed list, applying them to the port, and device mode.
#include "app/port_setup.h"

#include <QSignalBlocker>
#include <memory>
#include <utility>

#include "app/code_boxes.h"
#include "platform/check_box.h"
#include "platform/qt_text.h"
#include "readout/readout_tab.h"
#include "serial/com_mapping.h"
#include "serial/port_notices.h"
#include "serial/port_settings.h"

namespace velko {
namespace {

QString speed_qtext(ProtocolMode mode) {
    const std::string_view text = speed_text(mode);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

PortSetup::PortSetup(ReadoutTab& readout, CommPort& port, Settings& settings, CodeBoxes& code,
                     std::function<void(bool)> enable_device_tab, QObject* parent)
    : QObject(parent),
      readout_(readout),
      MSComm1(port),
      settings_(settings),
      code_(code),
      enable_device_tab_(std::move(enable_device_tab)) {
    connect_port_combo(readout_.comcombo, &PortSetup::comcombo_Change);
    connect_port_combo(readout_.baudcombo, &PortSetup::baudcombo_Change);
    connect(readout_.Check8, &QCheckBox::stateChanged, this, [this] { Check8_Click(); });
}

// Change (text set by typing or by the program) and click (an entry chosen,
// also the one already shown) both apply the port, once per user action: Qt
// reports a newly chosen entry as a text change, an index change and an
// activation, in that order.
void PortSetup::connect_port_combo(QComboBox* combo, void (PortSetup::*handler)()) {
    combo->setInsertPolicy(QComboBox::NoInsert);  // typed texts are not added to the list
    auto chosen_anew = std::make_shared<bool>(false);
    connect(combo, &QComboBox::editTextChanged, this, [this, handler] { (this->*handler)(); });
    connect(combo, &QComboBox::currentIndexChanged, this, [chosen_anew] { *chosen_anew = true; });
    connect(combo, &QComboBox::activated, this, [this, handler, chosen_anew] {
        if (std::exchange(*chosen_anew, false))
            return;  // its text change applied it already
        (this->*handler)();
    });
}

void PortSetup::port_probe() {
    // Adding entries is no change of the text: the design text stays until set.
    const QSignalBlocker quiet(readout_.comcombo);
    const QString design_text = readout_.comcombo->currentText();
    // COM 1 to COM 8, then the ports above that the system lists (USB
    // adapters), each judged by its own attempt.
    std::vector<int> numbers;
    for (int n = 1; n <= kComPorts; ++n) numbers.push_back(n);
    for (int n : MSComm1.locator().numbers_above_eight()) numbers.push_back(n);
    listed_above_.clear();
    for (int n : numbers) {
        OpenResult r = OpenResult::not_found;
        if (MSComm1.set_port_number(n))
            r = MSComm1.open();
        // Only "no such port" keeps a number out; a busy port is listed.
        if (r != OpenResult::not_found) {
            readout_.comcombo->addItem(to_q(com_entry_text(n)));
            if (n > kComPorts)
                listed_above_.push_back(n);
        }
        MSComm1.close();
    }
    readout_.comcombo->setEditText(design_text);
}

void PortSetup::fill_port_tips() {
    QComboBox* combo = readout_.comcombo;
    // A changed entry puts the list's current entry into the edit field, over
    // a typed or loaded text; a tip is no change of the port.
    const QSignalBlocker quiet(combo);
    const QString shown = combo->currentText();
    for (int i = 0; i < combo->count(); ++i) {
        const int n = comport_from_text(from_q(combo->itemText(i)), listed_above_);
        const std::string device = MSComm1.locator().device_for(n);
        if (device.empty())
            continue;
        combo->setItemData(i, to_q(port_details_text(MSComm1.locator().details_for(device))),
                           Qt::ToolTipRole);
    }
    if (combo->currentText() != shown)
        combo->setEditText(shown);
}

void PortSetup::fill_speed_list() {
    {
        const QSignalBlocker quiet(readout_.baudcombo);
        const QString design_text = readout_.baudcombo->currentText();
        for (ProtocolMode m : {ProtocolMode::frame, ProtocolMode::dialog, ProtocolMode::listen})
            readout_.baudcombo->addItem(speed_qtext(m));
        readout_.baudcombo->setEditText(design_text);
    }
    readout_.baudcombo->setEditText(speed_qtext(ProtocolMode::frame));
}

void PortSetup::comcombo_Change() {
    com_changed();
}

void PortSetup::baudcombo_Change() {
    com_changed();
    code_.code_bilden_scratch();
}

void PortSetup::com_changed() {
    settings_.comport = static_cast<std::int16_t>(
        comport_from_text(from_q(readout_.comcombo->currentText()), listed_above_));
    settings_.baudrate = from_q(readout_.baudcombo->currentText());
    const bool usable = readout_boxes_enabled(settings_.baudrate);
    for (QWidget* w :
         {static_cast<QWidget*>(readout_.Check1), static_cast<QWidget*>(readout_.Check2),
          static_cast<QWidget*>(readout_.Check3), static_cast<QWidget*>(readout_.Check4),
          static_cast<QWidget*>(readout_.Check5), static_cast<QWidget*>(readout_.Check6),
          static_cast<QWidget*>(readout_.Check7), static_cast<QWidget*>(readout_.Text2)})
        w->setEnabled(usable);
    const ProtocolMode mode = protocol_mode(settings_.baudrate);
    if (mode == ProtocolMode::dialog)
        readout_.startbutton->setText(QString::fromUtf8("START (mit Löschen)"));
    else if (mode != ProtocolMode::listen)
        code_.code_bilden_scratch();
    else
        readout_.startbutton->setText("START");

    // From here failures are absorbed: a refused number or setting keeps the old one.
    MSComm1.close();
    MSComm1.set_port_number(settings_.comport);
    MSComm1.set_rts(false);
    MSComm1.set_dtr(true);
    MSComm1.set_settings(settings_string_for(settings_.baudrate));
    const OpenResult r = MSComm1.open();
    if ((r == OpenResult::in_use || r == OpenResult::denied) && port_refused)
        port_refused(r);
    if (port_opened)
        port_opened();
}

void PortSetup::tolvaris_modus_setzen() {
    const bool device = settings_.tolvaris_modus;
    if (!device) {
        if (device_mode_left)
            device_mode_left();
        if (say_goodbye)
            say_goodbye();
    }
    readout_.baudcombo->setEnabled(!device);
    // The speed's own change handler would open the port a first time; the
    // port is applied once, below.
    const QString speed = speed_qtext(device ? ProtocolMode::device : ProtocolMode::frame);
    const bool changed = readout_.baudcombo->currentText() != speed;
    {
        const QSignalBlocker quiet(readout_.baudcombo);
        readout_.baudcombo->setEditText(speed);
    }
    if (changed)
        baudcombo_Change();
    else
        com_changed();
}

void PortSetup::lock_choice(bool busy) {
    readout_.comcombo->setEnabled(!busy);
    readout_.baudcombo->setEnabled(!busy && !settings_.tolvaris_modus);
    readout_.Check8->setEnabled(!busy);
}

void PortSetup::Check8_Click() {
    settings_.tolvaris_modus = tick_state(readout_.Check8) == 1;
    tolvaris_modus_setzen();
    enable_device_tab_(settings_.tolvaris_modus);
}

}  // namespace velko
