// The read-out tab's design: every control with its name, caption and place.
#include "readout/readout_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/cp1252_validator.h"
#include "platform/qt_controls.h"

namespace velko {

// Builds the tab from top to bottom: three numbered instruction labels, then a horizontal row that
// takes all spare height (stretch 1). The settings frame goes into that row here, and
// place_archive later adds panels beside it with the same stretch factor.
ReadoutTab::ReadoutTab(QWidget* parent) : QWidget(parent) {
    auto* top = new QVBoxLayout(this);
    top->addWidget(label(this, "1. Auslese-Adapter mit dem PC verbinden"));
    top->addWidget(label(
        this, QString::fromUtf8("2. dieses Programm starten und ev. noch Einstellungen ändern")));
    top->addWidget(label(
        this,
        QString::fromUtf8(
            "3. Adapter im Automaten aufstecken. Nach kurzer Zeit wird der Ausdruck übertragen. "
            "(START ist nur nötig wenn der Adapter Aufsteck-Auslesen nicht unterstützt.)")));
    // Kept as a member because place_archive adds to this row after construction; addLayout below
    // gives it its parent.
    row_ = new QHBoxLayout;
    top->addLayout(row_, 1);

    vdai_frame = make<QGroupBox>(this, "vdai_frame");
    vdai_frame->setTitle("VDAI-Einstellungen");
    auto* g = new QGridLayout(vdai_frame);
    comcombo = make<QComboBox>(vdai_frame, "comcombo");
    // Both combos are editable, so a value that is not in the list can be typed.
    comcombo->setEditable(true);
    comcombo->setEditText("Combo1");
    baudcombo = make<QComboBox>(vdai_frame, "baudcombo");
    baudcombo->setEditable(true);
    baudcombo->setEditText("Combo1");
    Text2 = edit(vdai_frame, "Text2");
    g->addWidget(label(vdai_frame, "PC-Anschl."), 0, 0);
    g->addWidget(comcombo, 0, 1);
    g->addWidget(label(vdai_frame, "Baudrate:"), 1, 0);
    g->addWidget(baudcombo, 1, 1);
    g->addWidget(label(vdai_frame, QString::fromUtf8("Schlüsselcode:")), 2, 0);
    g->addWidget(Text2, 2, 1);
    // Each caption goes in with the address of its member pointer; the order given here is the
    // order in which placement starts at grid row 3.
    options = std::make_unique<OptionBoxes>(
        vdai_frame, std::array<OptionBoxes::Named, OptionBoxes::count>{{{"Check1", &Check1},
                                                                        {"Check2", &Check2},
                                                                        {"Check16", &Check16},
                                                                        {"Check3", &Check3},
                                                                        {"Check17", &Check17},
                                                                        {"Check4", &Check4},
                                                                        {"Check6", &Check6},
                                                                        {"Check5", &Check5},
                                                                        {"Check7", &Check7}}});
    options->place(g, 3, OptionBoxes::Arrangement::column);
    Text3 = edit(vdai_frame, "Text3");
    // Read-only, and reachable only by clicking, so Tab skips it; the palette below gives it the
    // window's background so it reads as a display rather than an input.
    Text3->setReadOnly(true);
    Text3->setFocusPolicy(Qt::ClickFocus);
    QPalette grey = Text3->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    Text3->setPalette(grey);
    g->addWidget(Text3, 10, 0, 1, 2);
    Text1 = edit(vdai_frame, "Text1");
    // The validator is parented to the field, so it is deleted with the field.
    Text1->setValidator(new Cp1252Validator(Text1));
    g->addWidget(label(vdai_frame, "Automaten-Bezeichnung:"), 11, 0, 1, 2);
    g->addWidget(Text1, 12, 0, 1, 2);
    Check8 = check(vdai_frame, "Check8", "Tolvaris");
    g->addWidget(Check8, 13, 0, 1, 2);
    startbutton = button(vdai_frame, "startbutton", "START");
    startbutton->setMinimumHeight(40);
    start_abbrechen = button(vdai_frame, "start_abbrechen", "Abbrechen");
    start_abbrechen->setMinimumHeight(40);
    // Starts disabled, since no start sequence is running yet that could be stopped.
    start_abbrechen->setEnabled(false);
    auto* start_row = new QHBoxLayout;
    // Stretch factors 2 and 1 give START twice the width of Abbrechen.
    start_row->addWidget(startbutton, 2);
    start_row->addWidget(start_abbrechen, 1);
    g->addLayout(start_row, 14, 0, 1, 2);
    // The empty row 15 takes all spare height, so the controls stay packed at the top of the
    // frame.
    g->setRowStretch(15, 1);
    row_->addWidget(vdai_frame, 1);
}

ReadoutTab::~ReadoutTab() = default;

// Each call adds another panel to the row with stretch 1, beside the settings frame.
void ReadoutTab::place_archive(QWidget* panel) {
    row_->addWidget(panel, 1);
}

}  // namespace velko
