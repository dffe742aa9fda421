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
    readout = new ReadoutTab;
    SSTab1->addTab(readout, "Auslesen");
    create_archive_panel();
    print = new PrintTab(settings, platform.printers, platform.dialogs, List1, *readout->Text3,
                         start_folder);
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

void Form1::create_archive_panel() {
    archive_frame = make<QGroupBox>(readout, "archive_frame");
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
    readout->place_archive(archive_frame);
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
