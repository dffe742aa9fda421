// The read-out code: option boxes and their twins, key-code boxes, code display.
#include <QSignalBlocker>

#include "app/form1.h"
#include "platform/qt_text.h"
#include "readout/read_out_code.h"
#include "serial/port_settings.h"

namespace velko {
namespace {

void set_enabled(std::initializer_list<QWidget*> boxes, bool on) {
    for (QWidget* b : boxes) b->setEnabled(on);
}

}  // namespace

// Runs code_bilden only for what it does to the boxes, the START caption and Text3; the key code
// and option field it builds are dropped.
void Form1::code_bilden_scratch() {
    std::string key, options;
    code_bilden(key, options);
}

// Builds the key code from Text2 and the eight-character option field, and shows "S", key code and
// field in Text3; on the way it sets the START caption and locks the section boxes.
void Form1::code_bilden(std::string& key_code, std::string& options) {
    key_code = from_q(readout->Text2->text());
    options.clear();
    // When readout_boxes_enabled is true for the baud rate, the seven main boxes are enabled
    // again; the plain START caption is also set only then.
    const bool full_speed = readout_boxes_enabled(settings.baudrate);
    if (full_speed)
        set_enabled({readout->Check1, readout->Check2, readout->Check3, readout->Check4,
                     readout->Check5, readout->Check6, readout->Check7},
                    true);
    if (ticked(readout->Check1)) {
        options += 'L';
        readout->startbutton->setText(settings.tolvaris_modus
                                          ? QString::fromUtf8("Direktauslesen (mit Löschen)")
                                          : QString::fromUtf8("START (mit Löschen)"));
    } else {
        options += 'l';
        if (full_speed)
            readout->startbutton->setText(settings.tolvaris_modus ? "Direktauslesen" : "START");
    }
    // A blank stays when neither section is ticked; Check3 is looked at last, so its 'G' or 'g'
    // replaces an 'E' or 'e'.
    char section = ' ';
    if (ticked(readout->Check2)) {
        section = 'E';
        // Ticking stakes locks the wins box and its short form on both tabs; Check24 and Check18
        // are their device twins.
        set_enabled({readout->Check3, readout->Check17, device->Check24, device->Check18}, false);
        if (ticked(readout->Check16))
            section = 'e';
    } else {
        set_enabled({readout->Check3, readout->Check17, device->Check24, device->Check18}, true);
        // Without its section the short form is cleared, so it never counts alone.
        set_vb_value(readout->Check16, 0);
    }
    if (ticked(readout->Check3)) {
        section = 'G';
        set_enabled({readout->Check2, readout->Check16, device->Check25, device->Check19}, false);
        if (ticked(readout->Check17))
            section = 'g';
    } else {
        set_enabled({readout->Check2, readout->Check16, device->Check25, device->Check19}, true);
        set_vb_value(readout->Check17, 0);
    }
    // E.g. with only Check1 and Check4 ticked, the field is "L S" and five blanks.
    options += section;
    options += ticked(readout->Check4) ? 'S' : ' ';
    options += ticked(readout->Check6) ? 'L' : ' ';
    options += ticked(readout->Check5) ? 'K' : ' ';
    options += ticked(readout->Check7) ? 'C' : ' ';
    options += "  ";
    readout->Text3->setText(to_q("S" + key_code + options));
}

// Sets the boxes from the stored field place by place; beyond the end of a short field at gives
// '\0', which leaves those boxes empty. Text3 then shows the field without the "S" that
// code_bilden puts in front.
void Form1::code_einstellen() {
    for (QCheckBox* b : {readout->Check1, readout->Check2, readout->Check3, readout->Check4,
                         readout->Check5, readout->Check6, readout->Check7})
        set_vb_value(b, 0);
    const std::string& c = settings.codebuchstaben;
    auto at = [&](std::size_t i) { return i < c.size() ? c[i] : '\0'; };
    if (at(0) == 'L')
        set_vb_value(readout->Check1, 1);
    if (at(1) == 'E' || at(1) == 'e') {
        set_vb_value(readout->Check2, 1);
        if (at(1) == 'e')
            set_vb_value(readout->Check16, 1);
    }
    if (at(1) == 'G' || at(1) == 'g') {
        set_vb_value(readout->Check3, 1);
        if (at(1) == 'g')
            set_vb_value(readout->Check17, 1);
    }
    if (at(2) == 'S')
        set_vb_value(readout->Check4, 1);
    if (at(3) == 'L')
        set_vb_value(readout->Check6, 1);
    if (at(4) == 'K')
        set_vb_value(readout->Check5, 1);
    if (at(5) == 'C')
        set_vb_value(readout->Check7, 1);
    readout->Text3->setText(to_q(settings.schluesselcode + settings.codebuchstaben));
}

// Each pair joins a read-out box to the device box for the same option. The table is searched from
// both sides, so either box finds the other; a box outside it gives nullptr.
QCheckBox* Form1::twin_of(QCheckBox* box) const {
    const std::pair<QCheckBox*, QCheckBox*> twins[] = {
        {readout->Check1, device->Check26},  {readout->Check2, device->Check25},
        {readout->Check16, device->Check19}, {readout->Check3, device->Check24},
        {readout->Check17, device->Check18}, {readout->Check4, device->Check23},
        {readout->Check6, device->Check21},  {readout->Check5, device->Check22},
        {readout->Check7, device->Check20}};
    for (auto [a, b] : twins) {
        if (box == a)
            return b;
        if (box == b)
            return a;
    }
    return nullptr;
}

// The twin takes the clicked box's state, so both tabs agree before the code is rebuilt.
void Form1::option_box_Click(QCheckBox* box) {
    if (QCheckBox* twin = twin_of(box))
        set_vb_value(twin, vb_value(box));
    code_bilden_scratch();
}

namespace {
// Replaces a box's text by its digits; the caret stays where it was.
void keep_digits(QLineEdit* box) {
    // nur_ziffern keeps the length, so the old caret position still lies within the new text.
    QString digits = to_q(nur_ziffern(from_q(box->text())));
    if (digits == box->text())
        return;
    int caret = box->cursorPosition();
    box->setText(digits);
    box->setCursorPosition(caret);
}
}  // namespace

void Form1::Text2_Change() {
    keep_digits(readout->Text2);
    // The device tab's key-code box follows the read-out tab's; Text8_Change does the reverse.
    device->Text8->setText(readout->Text2->text());
    code_bilden_scratch();
}

void Form1::Text8_Change() {
    keep_digits(device->Text8);
    readout->Text2->setText(device->Text8->text());
    code_bilden_scratch();
}

void Form1::Text1_Change() {
    names->Text7->setText(readout->Text1->text());
    // The hidden code that stores new printouts in plain form.
    if (readout->Text1->text() == QString::fromUtf8("@57§"))
        store_scrambled = false;
}

void Form1::Text7_Change() {
    readout->Text1->setText(names->Text7->text());
}

void Form1::connect_code_events() {
    // All eighteen boxes, nine on each tab, share one handler; each lambda captures its own box,
    // so option_box_Click knows which twin to update.
    for (QCheckBox* b :
         {readout->Check1, readout->Check2, readout->Check3, readout->Check4, readout->Check5,
          readout->Check6, readout->Check7, readout->Check16, readout->Check17, device->Check18,
          device->Check19, device->Check20, device->Check21, device->Check22, device->Check23,
          device->Check24, device->Check25, device->Check26})
        connect(b, &QCheckBox::stateChanged, this, [this, b] { option_box_Click(b); });
    connect(readout->Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(device->Text8, &QLineEdit::textChanged, this, [this] { Text8_Change(); });
    connect(readout->Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(names->Text7, &QLineEdit::textChanged, this, [this] { Text7_Change(); });
}

}  // namespace velko
