// The read-out code: option boxes and their twins, key-code boxes, code display.
#include "app/code_boxes.h"

#include "archive/name_tab.h"
#include "device/device_tab.h"
#include "platform/check_box.h"
#include "platform/qt_text.h"
#include "readout/read_out_code.h"
#include "readout/readout_tab.h"
#include "serial/port_settings.h"

namespace velko {
namespace {

// Sets all the given widgets to the same enabled state; the callers pass the boxes that one option
// shuts out.
void set_enabled(std::initializer_list<QWidget*> boxes, bool on) {
    for (QWidget* b : boxes) b->setEnabled(on);
}

}  // namespace

CodeBoxes::CodeBoxes(ReadoutTab& readout, DeviceTab& device, NameTab& names, Settings& settings,
                     CodeEntry& entry, bool& store_scrambled, QObject* parent)
    : QObject(parent),
      readout_(readout),
      device_(device),
      names_(names),
      settings_(settings),
      entry_(entry),
      store_scrambled_(store_scrambled) {
    // From here on every tick or text change of the boxes, whether from the user or from code,
    // runs the matching handler below.
    connect_events();
}

// Runs code_bilden into throwaway strings, so only the boxes' enabled states, the start button's
// label and the code display change; the settings stay untouched.
void CodeBoxes::code_bilden_scratch() {
    std::string key, options;
    code_bilden(key, options);
}

// Reads the entry directly and changes no widget, unlike code_bilden.
std::pair<std::string, std::string> CodeBoxes::code_shown() const {
    return {entry_.key_code, encode_options(entry_.options)};
}

// The box's position in the read-out set picks the CodeOptions member through kOptionBoxOrder; the
// box must belong to the read-out set.
bool CodeBoxes::entered(const QCheckBox* readout_box) const {
    return entry_.options.*
           kOptionBoxOrder[static_cast<std::size_t>(readout_.options->index_of(readout_box))];
}

void CodeBoxes::code_bilden(std::string& key_code, std::string& options) {
    key_code = entry_.key_code;
    // At full speed, as readout_boxes_enabled judges the baud rate, the first seven boxes are
    // enabled again before the exclusions below shut some off.
    const bool full_speed = readout_boxes_enabled(settings_.baudrate);
    if (full_speed)
        set_enabled({readout_.Check1, readout_.Check2, readout_.Check3, readout_.Check4,
                     readout_.Check5, readout_.Check6, readout_.Check7},
                    true);
    // Check1 gives the start button its "mit Löschen" label; when Check1 is off, the plain label
    // comes back only at full speed.
    if (entered(readout_.Check1)) {
        readout_.startbutton->setText(settings_.tolvaris_modus
                                          ? QString::fromUtf8("Direktauslesen (mit Löschen)")
                                          : QString::fromUtf8("START (mit Löschen)"));
    } else {
        if (full_speed)
            readout_.startbutton->setText(settings_.tolvaris_modus ? "Direktauslesen" : "START");
    }
    // Check2 and Check3 shut each other out: ticking Check2 disables Check3, Check17 and their
    // device-tab boxes, and unticking it enables them again and clears Check16.
    if (entered(readout_.Check2)) {
        set_enabled({readout_.Check3, readout_.Check17, device_.Check24, device_.Check18}, false);
    } else {
        set_enabled({readout_.Check3, readout_.Check17, device_.Check24, device_.Check18}, true);
        set_tick_state(readout_.Check16, 0);
    }
    // The mirror of the rule above: with Check3 ticked, Check2, Check16 and their device-tab boxes
    // are disabled; unticked, they are enabled and Check17 is cleared.
    if (entered(readout_.Check3)) {
        set_enabled({readout_.Check2, readout_.Check16, device_.Check25, device_.Check19}, false);
    } else {
        set_enabled({readout_.Check2, readout_.Check16, device_.Check25, device_.Check19}, true);
        set_tick_state(readout_.Check17, 0);
    }
    options = encode_options(entry_.options);
    // The display shows "S", then the key code, then the option letters; for key "123" it reads
    // "S123" followed by the letters.
    readout_.Text3->setText(to_q("S" + key_code + options));
}

void CodeBoxes::code_einstellen() {
    for (QCheckBox* b : {readout_.Check1, readout_.Check2, readout_.Check3, readout_.Check4,
                         readout_.Check5, readout_.Check6, readout_.Check7})
        set_tick_state(b, 0);
    const CodeOptions o = decode_options(settings_.codebuchstaben);
    // Only ticks: a short form is cleared by its section's box.
    for (std::size_t i = 0; i < OptionBoxes::count; ++i)
        if (o.*kOptionBoxOrder[i])
            set_tick_state(readout_.options->at(i), 1);
    // Unlike code_bilden, this display takes the key code and letters from the settings, without
    // the "S".
    readout_.Text3->setText(to_q(settings_.schluesselcode + settings_.codebuchstaben));
}

// The twin is the box at the same place of the other tab's set.
QCheckBox* CodeBoxes::twin_of(QCheckBox* box) const {
    if (const int i = readout_.options->index_of(box); i >= 0)
        return device_.options->at(static_cast<std::size_t>(i));
    if (const int i = device_.options->index_of(box); i >= 0)
        return readout_.options->at(static_cast<std::size_t>(i));
    // A box that is in neither set has no twin.
    return nullptr;
}

// A box and its twin stand at the same place of their sets.
void CodeBoxes::option_box_Click(QCheckBox* box) {
    // The box is looked up in the read-out set first, then in the device set; it must be in one of
    // them, since the index picks the option.
    int i = readout_.options->index_of(box);
    if (i < 0)
        i = device_.options->index_of(box);
    entry_.options.*kOptionBoxOrder[static_cast<std::size_t>(i)] = tick_state(box) == 1;
    if (QCheckBox* twin = twin_of(box))
        set_tick_state(twin, tick_state(box));
    code_bilden_scratch();
}

namespace {
// Replaces a box's text by its digits; the caret stays where it was.
void keep_digits(QLineEdit* box) {
    // For a box that already holds only digits, the return below avoids a setText, which would
    // raise textChanged and call the handler once more.
    QString digits = to_q(nur_ziffern(from_q(box->text())));
    if (digits == box->text())
        return;
    int caret = box->cursorPosition();
    box->setText(digits);
    // The caret goes back to its old position: in "12a3" with the caret at 3, the box becomes
    // "123" and the caret stays at 3.
    box->setCursorPosition(caret);
}
}  // namespace

void CodeBoxes::Text2_Change() {
    keep_digits(readout_.Text2);
    entry_.key_code = from_q(readout_.Text2->text());
    // The key code is mirrored into the device tab's box.
    device_.Text8->setText(readout_.Text2->text());
    code_bilden_scratch();
}

void CodeBoxes::Text8_Change() {
    keep_digits(device_.Text8);
    // This handler does not write the key code itself: copying into Text2 raises Text2's change,
    // and Text2_Change stores it.
    readout_.Text2->setText(device_.Text8->text());
    code_bilden_scratch();
}

void CodeBoxes::Text1_Change() {
    settings_.automatenbezeichnung = from_q(readout_.Text1->text());
    names_.Text7->setText(readout_.Text1->text());
    // The hidden code that stores new printouts in plain form.
    if (settings_.automatenbezeichnung == "@57\xA7")
        store_scrambled_ = false;
}

void CodeBoxes::Text7_Change() {
    // Only Text1_Change writes the name to the settings, so an edit here reaches them through
    // Text1.
    readout_.Text1->setText(names_.Text7->text());
}

void CodeBoxes::connect_events() {
    for (const OptionBoxes* set : {readout_.options.get(), device_.options.get()})
        for (std::size_t i = 0; i < OptionBoxes::count; ++i) {
            QCheckBox* b = set->at(i);
            // Each lambda holds its own box, so one handler serves all the boxes of both sets.
            connect(b, &QCheckBox::stateChanged, this, [this, b] { option_box_Click(b); });
        }
    connect(readout_.Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(device_.Text8, &QLineEdit::textChanged, this, [this] { Text8_Change(); });
    connect(readout_.Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(names_.Text7, &QLineEdit::textChanged, this, [this] { Text7_Change(); });
}

}  // namespace velko
