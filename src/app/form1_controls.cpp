// The window design: every control with its name, caption and place.
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/form1.h"
#include "platform/qt_controls.h"

namespace velko {
void Form1::create_controls() {
    setObjectName("Form1");
    resize(1040, 720);

    SSTab1 = make<QTabWidget>(this, "SSTab1");
    SSTab1->setGeometry(8, 8, 660, 652);
    // The display comes first, for the tabs that show into it; it joins the
    // window after them, which keeps its place in the Tab order.
    List1 = make<QListWidget>(nullptr, "List1");
    auto* readout_page = new QWidget;
    SSTab1->addTab(readout_page, "Auslesen");
    create_readout_tab(readout_page);
    print =
        new PrintTab(settings, platform.printers, platform.dialogs, List1, *Text3, start_folder);
    SSTab1->addTab(print, "Drucker");
    auto* name_page = new QWidget;
    SSTab1->addTab(name_page, "Dateiname");
    create_name_tab(name_page);
    device = new DeviceTab;
    SSTab1->addTab(device, "Tolvaris");
    SSTab1->setTabEnabled(3, false);  // device mode is off until "Tolvaris" is ticked

    List1->setParent(this);
    List1->setGeometry(676, 0, 356, 720);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Until a font is chosen, a fixed-pitch one shows the receipt's columns.
    List1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    Druckbutton = button(this, "Druckbutton", "Drucken");
    Druckbutton->setGeometry(8, 672, 150, 36);
    infobutton = button(this, "infobutton", "Info");
    infobutton->setGeometry(260, 672, 150, 36);
    endebutton = button(this, "endebutton", "Beenden");
    endebutton->setGeometry(518, 672, 150, 36);

    help = new HelpPanel(*SSTab1, start_folder, this);
}

void Form1::create_readout_tab(QWidget* tab) {
    auto* top = new QVBoxLayout(tab);
    top->addWidget(label(tab, "1. Auslese-Adapter mit dem PC verbinden"));
    top->addWidget(label(
        tab, QString::fromUtf8("2. dieses Programm starten und ev. noch Einstellungen ändern")));
    top->addWidget(label(
        tab,
        QString::fromUtf8(
            "3. Adapter im Automaten aufstecken. Nach kurzer Zeit wird der Ausdruck übertragen. "
            "(START ist nur nötig wenn der Adapter Aufsteck-Auslesen nicht unterstützt.)")));
    auto* row = new QHBoxLayout;
    top->addLayout(row, 1);

    vdai_frame = make<QGroupBox>(tab, "vdai_frame");
    vdai_frame->setTitle("VDAI-Einstellungen");
    auto* g = new QGridLayout(vdai_frame);
    comcombo = make<QComboBox>(vdai_frame, "comcombo");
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
    Check1 = check(vdai_frame, "Check1", QString::fromUtf8("L Löschen"));
    Check2 = check(vdai_frame, "Check2", QString::fromUtf8("E Einsätze"));
    Check16 = check(vdai_frame, "Check16", "kurz");
    Check3 = check(vdai_frame, "Check3", "G Gewinne");
    Check17 = check(vdai_frame, "Check17", "kurz");
    Check4 = check(vdai_frame, "Check4", "S Statistik");
    Check6 = check(vdai_frame, "Check6", "Li Letzte 20 Kassier.");
    Check5 = check(vdai_frame, "Check5", "K Kopie");
    Check7 = check(vdai_frame, "Check7", "C Checksumme");
    g->addWidget(Check1, 3, 0, 1, 2);
    g->addWidget(Check2, 4, 0);
    g->addWidget(Check16, 4, 1);
    g->addWidget(Check3, 5, 0);
    g->addWidget(Check17, 5, 1);
    g->addWidget(Check4, 6, 0, 1, 2);
    g->addWidget(Check6, 7, 0, 1, 2);
    g->addWidget(Check5, 8, 0, 1, 2);
    g->addWidget(Check7, 9, 0, 1, 2);
    Text3 = edit(vdai_frame, "Text3");
    Text3->setReadOnly(true);
    Text3->setFocusPolicy(Qt::ClickFocus);
    QPalette grey = Text3->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    Text3->setPalette(grey);
    g->addWidget(Text3, 10, 0, 1, 2);
    Text1 = edit(vdai_frame, "Text1");
    g->addWidget(label(vdai_frame, "Automaten-Bezeichnung:"), 11, 0, 1, 2);
    g->addWidget(Text1, 12, 0, 1, 2);
    Check8 = check(vdai_frame, "Check8", "Tolvaris");
    g->addWidget(Check8, 13, 0, 1, 2);
    startbutton = button(vdai_frame, "startbutton", "START");
    startbutton->setMinimumHeight(40);
    g->addWidget(startbutton, 14, 0, 1, 2);
    g->setRowStretch(15, 1);
    row->addWidget(vdai_frame, 1);

    archive_frame = make<QGroupBox>(tab, "archive_frame");
    archive_frame->setTitle("Gespeicherte Ausdrucke:");
    auto* a = new QVBoxLayout(archive_frame);
    File1 = make<QListWidget>(archive_frame, "File1");
    File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    a->addWidget(File1, 1);
    auto* buttons = new QHBoxLayout;
    renamebutton = button(archive_frame, "renamebutton", "Umbenennen");
    loeschbutton = button(archive_frame, "loeschbutton", QString::fromUtf8("Löschen"));
    buttons->addWidget(renamebutton);
    buttons->addWidget(loeschbutton);
    a->addLayout(buttons);
    Label3 = make<QLabel>(archive_frame, "Label3");
    Label3->setWordWrap(true);
    a->addWidget(Label3);
    row->addWidget(archive_frame, 1);
}

void Form1::create_name_tab(QWidget* tab) {
    auto* g = new QGridLayout(tab);
    int r = 0;
    g->addWidget(label(tab, "z.B. gefunden im angezeigten Ausdruck:"), r++, 1);
    Check10 = check(tab, "Check10", "Datum Uhrzeit");
    Check10->setChecked(true);
    Check10->setEnabled(false);
    Text14 = edit(tab, "Text14");
    Check12 = check(tab, "Check12", QString::fromUtf8("Geräte-Nr."));
    Text4 = edit(tab, "Text4");
    Check13 = check(tab, "Check13", "Halle-Nr. ");
    Text5 = edit(tab, "Text5");
    Check14 = check(tab, "Check14", QString::fromUtf8("Gerätename"));
    Text6 = edit(tab, "Text6");
    Check15 = check(tab, "Check15", "EigenerText");
    Text7 = edit(tab, "Text7");
    Check27 = check(tab, "Check27", "Ausdruck-Nr.");
    Text13 = edit(tab, "Text13");
    const std::pair<QCheckBox*, QLineEdit*> rows[] = {{Check10, Text14}, {Check12, Text4},
                                                      {Check13, Text5},  {Check14, Text6},
                                                      {Check15, Text7},  {Check27, Text13}};
    for (auto [c, t] : rows) {
        g->addWidget(c, r, 0);
        g->addWidget(t, r++, 1);
        if (t != Text7)
            t->setReadOnly(true);
    }
    g->addWidget(label(tab, "Die Ausdrucke werden gespeichert unter:"), r++, 0, 1, 2);
    Text9 = edit(tab, "Text9");
    Text9->setReadOnly(true);
    g->addWidget(Text9, r++, 0, 1, 2);

    g->addWidget(label(tab, QString::fromUtf8("Gerätenamen suchen bei nicht-VDAI-Geräten:")), r++,
                 0, 1, 2);
    g->addWidget(
        label(tab, QString::fromUtf8("(eingeben als \"Name = Suchbegriffe\" OHNE Hochkommas!)")),
        r++, 0, 1, 2);
    Text10 = edit(tab, "Text10");
    Command10 = button(tab, "Command10", QString::fromUtf8("Hinzufügen"));
    g->addWidget(Text10, r, 0);
    g->addWidget(Command10, r++, 1);
    List2 = make<QListWidget>(tab, "List2");
    g->addWidget(List2, r, 0);
    Command11 = button(tab, "Command11", "Entfernen");
    g->addWidget(Command11, r++, 1, Qt::AlignTop);
    suchbegriffe = make<QListWidget>(tab, "suchbegriffe");
    suchbegriffe->hide();
    g->setRowStretch(r - 1, 1);
    g->setColumnStretch(0, 1);
}

}  // namespace velko
