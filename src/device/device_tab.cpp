// The device tab's design: every control with its name, caption and place.
#include "device/device_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/qt_controls.h"

namespace velko {

// Builds the tab top to bottom: a status row, the log list, the hidden progress frame and the
// two-page tab widget. The spare height is shared 1 : 2 between List3 and SSTab2, while Frame4
// keeps its fixed 56 pixels.
DeviceTab::DeviceTab(QWidget* parent) : QWidget(parent) {
    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(label(this, "Status und Fehlermeldungen:"));
    tolvaris_fehlerstatus = make<QLabel>(this, "tolvaris_fehlerstatus");
    // Stretch 1 gives the status label all of the row's spare width and leaves the caption at its
    // natural size.
    head->addWidget(tolvaris_fehlerstatus, 1);
    top->addLayout(head);
    List3 = make<QListWidget>(this, "List3");
    top->addWidget(List3, 1);

    Frame4 = make<QGroupBox>(this, "Frame4");
    Frame4->setTitle(QString::fromUtf8("Bitte warten - Daten werden übertragen"));
    // 56 pixels hold the group box title and the bar, whose bottom edge is at y 44 (24 + 20).
    Frame4->setFixedHeight(56);
    balkenbutton = make<QPushButton>(Frame4, "balkenbutton");
    // Disabled, so the bar takes no clicks.
    balkenbutton->setEnabled(false);
    // The bar starts with zero width at x 10. At its full 345 pixels it ends at x 355, which is 10
    // pixels left of restzeit at 365.
    balkenbutton->setGeometry(10, 24, 0, 20);
    // How long a reconstruction still takes, right of the full bar (345 pixels).
    restzeit = make<QLabel>(Frame4, "restzeit");
    restzeit->setGeometry(365, 24, 220, 20);
    // Its place stays when it is hidden: the buttons below must not move
    // under the pointer when a transfer starts or ends.
    QSizePolicy keep_place = Frame4->sizePolicy();
    keep_place.setRetainSizeWhenHidden(true);
    Frame4->setSizePolicy(keep_place);
    // Frame4 starts hidden. The retained size keeps its 56 pixels reserved in the layout even now.
    Frame4->hide();
    top->addWidget(Frame4);

    SSTab2 = make<QTabWidget>(this, "SSTab2");
    // The pages get no parent here. addTab reparents them to the tab widget, which then owns and
    // deletes them.
    auto* basic = new QWidget;
    auto* special = new QWidget;
    SSTab2->addTab(basic, "Grundfunktionen");
    SSTab2->addTab(special, "Spezialfunktionen");
    top->addWidget(SSTab2, 2);
    // The pages are filled after they are added, so their controls are created inside widgets that
    // already belong to SSTab2.
    create_basic_page(basic);
    create_special_page(special);
}

DeviceTab::~DeviceTab() = default;

// Lays out the basic page as a two-column grid. Rows 0 to 3 hold the two count labels and six
// buttons, and row 4 holds the settings frame across both columns. Row 5 takes all the spare
// height, so everything stays at the top.
void DeviceTab::create_basic_page(QWidget* basic) {
    auto* b = new QGridLayout(basic);
    // Both labels share the object name "tolvarisstatus". The "index" property, 0 or 1, tells them
    // apart and matches their place in the array.
    tolvarisstatus[0] = make<QLabel>(basic, "tolvarisstatus");
    tolvarisstatus[0]->setText("Ausdrucke:");
    tolvarisstatus[0]->setProperty("index", 0);
    tolvarisstatus[1] = make<QLabel>(basic, "tolvarisstatus");
    tolvarisstatus[1]->setText("Speicher:");
    tolvarisstatus[1]->setProperty("index", 1);
    tolvaris_status_button = button(basic, "tolvaris_status_button", "Status erneut abfragen");
    verbindung_nochmal = button(basic, "verbindung_nochmal", "Verbindung erneut herstellen");
    tolvaris_lesen_d = button(basic, "tolvaris_lesen_d", "Ausdrucke vom Tolvaris auslesen");
    tolvaris_datenrekunstruktion =
        button(basic, "tolvaris_datenrekunstruktion", "Datenrekonstruktion");
    tolvaris_loeschen_button =
        button(basic, "tolvaris_loeschen_button", QString::fromUtf8("Tolvaris Löschen"));
    tolvaris_ausdatei_button =
        button(basic, "tolvaris_ausdatei_button", "Ausdrucke vom Kartenleser auslesen");
    b->addWidget(tolvarisstatus[0], 0, 0);
    b->addWidget(tolvarisstatus[1], 0, 1);
    b->addWidget(tolvaris_status_button, 1, 0);
    b->addWidget(verbindung_nochmal, 1, 1);
    b->addWidget(tolvaris_lesen_d, 2, 0);
    b->addWidget(tolvaris_loeschen_button, 2, 1);
    b->addWidget(tolvaris_datenrekunstruktion, 3, 0);
    b->addWidget(tolvaris_ausdatei_button, 3, 1);

    tolvaris_settings_frame = make<QGroupBox>(basic, "tolvaris_settings_frame");
    tolvaris_settings_frame->setTitle("Tolvaris Einstellungen");
    auto* s = new QGridLayout(tolvaris_settings_frame);
    Text8 = edit(tolvaris_settings_frame, "Text8");
    // Row 0 of the settings grid holds the caption in column 0 and Text8 across columns 1 and 2.
    s->addWidget(label(tolvaris_settings_frame, QString::fromUtf8("Schlüsselcode:")), 0, 0);
    s->addWidget(Text8, 0, 1, 1, 2);
    // OptionBoxes is given each checkbox's object name paired with the address of its Check
    // member. The order of this list, not the numbers in the names, is the order OptionBoxes
    // receives.
    options = std::make_unique<OptionBoxes>(
        tolvaris_settings_frame,
        std::array<OptionBoxes::Named, OptionBoxes::count>{{{"Check26", &Check26},
                                                            {"Check25", &Check25},
                                                            {"Check19", &Check19},
                                                            {"Check24", &Check24},
                                                            {"Check18", &Check18},
                                                            {"Check23", &Check23},
                                                            {"Check21", &Check21},
                                                            {"Check22", &Check22},
                                                            {"Check20", &Check20}}});
    // Placement starts at row 1, under the key code row. The save button below takes row 4 across
    // all three columns.
    options->place(s, 1, OptionBoxes::Arrangement::rows_of_three);
    tolvaris_vdai_button =
        button(tolvaris_settings_frame, "tolvaris_vdai_button", "Im Tolvaris speichern");
    s->addWidget(tolvaris_vdai_button, 4, 0, 1, 3);
    b->addWidget(tolvaris_settings_frame, 4, 0, 1, 2);
    b->setRowStretch(5, 1);
}

// Lays out the special page row by row with the counter r, which r++ advances once a row is
// complete. Every row fills the three columns, either with one spanning widget or with several
// cells.
void DeviceTab::create_special_page(QWidget* special) {
    auto* sp = new QGridLayout(special);
    int r = 0;
    sp->addWidget(label(special, "Lauftext-Geschwindigkeit"), r++, 0, 1, 3);
    // The scroll bar sits between "schnell" on the left and "langsam" on the right, so a higher
    // value stands for slower text.
    sp->addWidget(label(special, "schnell"), r, 0);
    tolvaris_lauftext = make<QScrollBar>(special, "tolvaris_lauftext");
    tolvaris_lauftext->setOrientation(Qt::Horizontal);
    // The range is 0 to 255, arrow and page moves both step by 20, and the bar starts at 144.
    tolvaris_lauftext->setRange(0, 255);
    tolvaris_lauftext->setSingleStep(20);
    tolvaris_lauftext->setPageStep(20);
    tolvaris_lauftext->setValue(144);
    sp->addWidget(tolvaris_lauftext, r, 1);
    sp->addWidget(label(special, "langsam"), r++, 2);
    tolvaris_grundeinstellung =
        button(special, "tolvaris_grundeinstellung",
               QString::fromUtf8("Tolvaris zurücksetzen auf Grundeinstellungen"));
    sp->addWidget(tolvaris_grundeinstellung, r++, 0, 1, 3);

    // The card frame is kept in no member, so its object name is set here directly.
    auto* card = new QGroupBox("Speicherkarte vorbereiten", special);
    card->setObjectName("card_frame");
    auto* c = new QGridLayout(card);
    c->addWidget(label(card, "Die Karte befindet sich in Laufwerk:"), 0, 0);
    tolvaris_laufwerkauswahl = make<QComboBox>(card, "tolvaris_laufwerkauswahl");
    c->addWidget(tolvaris_laufwerkauswahl, 0, 1);
    tolvaris_karte_vorbereiten =
        button(card, "tolvaris_karte_vorbereiten",
               QString::fromUtf8("Neue Speicherkarte für Tolvaris einrichten"));
    c->addWidget(tolvaris_karte_vorbereiten, 1, 0, 1, 2);
    sp->addWidget(card, r++, 0, 1, 3);

    // The test row is built but hidden: a raw command field, its send button and its result field.
    // Hidden widgets take no space in the grid, so the rows that hold them collapse.
    Label32 = make<QLabel>(special, "Label32");
    Label32->setText(QString::fromUtf8("TEST: Befehl an Tolvaris senden (ohne ä/ß):"));
    Text11 = edit(special, "Text11");
    Command1 = button(special, "Command1", "Senden");
    Text12 = edit(special, "Text12", "Hier dann das Ergebnis (+ ev.Fehler=zuviel)");
    sp->addWidget(Label32, r++, 0, 1, 3);
    sp->addWidget(Text11, r, 0, 1, 2);
    sp->addWidget(Command1, r++, 2);
    sp->addWidget(Text12, r++, 0, 1, 3);
    // The casts give the braced list the single element type QWidget*. The range-for needs that to
    // deduce a std::initializer_list, since the four pointers otherwise differ in type.
    for (QWidget* w : {static_cast<QWidget*>(Label32), static_cast<QWidget*>(Text11),
                       static_cast<QWidget*>(Command1), static_cast<QWidget*>(Text12)})
        w->hide();
    // The row below the last control takes all the spare height and keeps the page at the top.
    sp->setRowStretch(r, 1);
}

}  // namespace velko
