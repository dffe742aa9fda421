// The port list, the speed list, applying them to the port, and device mode.
#include <QSignalBlocker>

#include "app/form1.h"
#include "platform/qt_text.h"
#include "serial/com_mapping.h"
#include "serial/port_settings.h"

namespace velko {

void Form1::port_probe() {
    // Adding entries is no change of the text: the design text stays until set.
    const QSignalBlocker quiet(readout->comcombo);
    const QString design_text = readout->comcombo->currentText();
    for (int n = 1; n <= kComPorts; ++n) {
        OpenResult r = OpenResult::not_found;
        if (MSComm1.set_port_number(n))
            r = MSComm1.open();
        // Only "no such port" keeps a number out; a busy port is listed.
        if (r != OpenResult::not_found)
            readout->comcombo->addItem(QString("COM %1").arg(n));
        MSComm1.close();
    }
    readout->comcombo->setEditText(design_text);
}

void Form1::fill_speed_list() {
    {
        const QSignalBlocker quiet(readout->baudcombo);
        const QString design_text = readout->baudcombo->currentText();
        readout->baudcombo->addItems({"9600", "4800", "110"});
        readout->baudcombo->setEditText(design_text);
    }
    readout->baudcombo->setEditText("9600");
}

void Form1::comcombo_Change() {
    com_changed();
}

void Form1::baudcombo_Change() {
    com_changed();
    code->code_bilden_scratch();
}

void Form1::com_changed() {
    settings.comport =
        static_cast<std::int16_t>(comport_from_text(from_q(readout->comcombo->currentText())));
    settings.baudrate = from_q(readout->baudcombo->currentText());
    const bool usable = readout_boxes_enabled(settings.baudrate);
    for (QWidget* w :
         {static_cast<QWidget*>(readout->Check1), static_cast<QWidget*>(readout->Check2),
          static_cast<QWidget*>(readout->Check3), static_cast<QWidget*>(readout->Check4),
          static_cast<QWidget*>(readout->Check5), static_cast<QWidget*>(readout->Check6),
          static_cast<QWidget*>(readout->Check7), static_cast<QWidget*>(readout->Text2)})
        w->setEnabled(usable);
    if (settings.baudrate == "4800")
        readout->startbutton->setText(QString::fromUtf8("START (mit Löschen)"));
    else if (settings.baudrate != "110")
        code->code_bilden_scratch();
    else
        readout->startbutton->setText("START");

    // From here failures are absorbed: a refused number or setting keeps the old one.
    MSComm1.close();
    MSComm1.set_port_number(settings.comport);
    MSComm1.set_rts(false);
    MSComm1.set_dtr(true);
    MSComm1.set_settings(settings_string_for(settings.baudrate));
    MSComm1.open();
}

void Form1::tolvaris_modus_setzen() {
    if (ticked(readout->Check8)) {
        settings.tolvaris_modus = true;
        readout->baudcombo->setEnabled(false);
        readout->baudcombo->setEditText("115200");
    } else {
        settings.tolvaris_modus = false;
        if (verbunden) {
            MSComm1.write("\xDF");
            verbunden = false;
        }
        readout->baudcombo->setEnabled(true);
        readout->baudcombo->setEditText("9600");
    }
    com_changed();
}

void Form1::Check8_Click() {
    tolvaris_modus_setzen();
    SSTab1->setTabEnabled(3, ticked(readout->Check8));
}

}  // namespace velko
