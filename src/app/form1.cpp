// The main window: it makes the tabs and panels, binds them to each other and
// to the read-out engine, and runs start-up and shutdown.
#include "app/form1.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QResizeEvent>

#include "app/fehtolv.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/folder_files.h"
#include "platform/qt_controls.h"
#include "platform/qt_text.h"

namespace velko {

Form1::Form1(Platform& p, QWidget* parent)
    : QWidget(parent), platform(p), clock(p.clock), MSComm1(p.serial, p.ports) {
    create_controls();
    bind_controls();
    create_timers();
    connect_events();
}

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
    archive = new ArchivePanel(
        start_folder, List1, platform.dialogs,
        [this](const std::string& text) { names->identify_machine(text); },
        [this](const std::string& time_text) { return names->filenameoption_changed(time_text); },
        readout);
    readout->place_archive(archive);
    print = new PrintTab(settings, platform.printers, platform.dialogs, List1, *readout->Text3,
                         start_folder);
    SSTab1->addTab(print, "Drucker");
    names = new NameTab(
        start_folder, [this] { return from_q(readout->Text1->text()); }, platform.local_time_text,
        [this] { archive->File1_Click(); });
    SSTab1->addTab(names, "Dateiname");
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

// The rules that span several tabs. A value set from the program raises the
// same event as a user's action; loading the settings relies on that.
void Form1::bind_controls() {
    code = std::make_unique<CodeBoxes>(*readout, *device, *names, settings, store_scrambled);
    port_setup = std::make_unique<PortSetup>(*readout, MSComm1, settings, *code, verbunden,
                                             [this](bool on) { SSTab1->setTabEnabled(3, on); });
    ini = std::make_unique<SettingsControls>(settings, start_folder, *readout, *print, *names,
                                             *device, *code);
}

void Form1::connect_events() {
    connect(endebutton, &QPushButton::clicked, this, [this] { endebutton_Click(); });
    connect(infobutton, &QPushButton::clicked, this, [this] { help->infobutton_Click(); });

    connect_start_events();

    connect(Druckbutton, &QPushButton::clicked, this, [this] { print->Druckbutton_Click(); });
}

void Form1::create_timers() {
    Timer1 = clock.make_timer(50, [this] { Timer1_Timer(); });
    Timer2 = clock.make_timer(500, [this] { Timer2_Timer(); });
    Timer3 = clock.make_timer(250, [this] { Timer3_Timer(); });
    Timer4 = clock.make_timer(500, [this] { Timer4_Timer(); });
    Timer5 = clock.make_timer(500, [] {});
    Timer6 = clock.make_timer(50, [this] { Timer6_Timer(); });
}

Form1::~Form1() {
    // Stop the timers before the controls they touch go away.
    for (auto* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5, &Timer6}) t->reset();
    MSComm1.close();
}

std::string Form1::file_in_start_folder(const std::string& name) const {
    return file_in_folder(start_folder, name);
}

void Form1::set_status(const std::string& status) {
    setWindowTitle(to_q(window_title(*this, status)));
}

void Form1::load_error_texts() {
    fehlertexte = blank_error_texts();
    if (auto file = read_whole_file(file_in_start_folder("fehtolv")))
        apply_error_text_file(fehlertexte, *file);
}

void Form1::Form_Load() {
    help->setTitle(QString::fromUtf8("VELKO Hilfe \u2013 Freeware, Stand 28.02.05"));
    start_folder = QDir::currentPath().toStdString();
    archive->File1_refresh();
    settings.kartenordner = utf8_to_cp1252(start_folder);  // a text of the settings file
    Timer5->stop();
    Timer2->stop();
    takt_aktiv = false;
    programmname = "VELKO";
    load_error_texts();
    dateigroesse = 0;
    ausdruckanzahl = 0;
    verbunden = false;
    device->tolvaris_fehlerstatus->setText("");
    lauftext_bereit = false;
    store_scrambled = true;
    kartendaten_bereit = false;
    print->Check9->setCheckState(Qt::Checked);
    names->Text10->setText("");
    help->hide();
    zwischentext =
        std::string("Damit der Ausdruck so angezeigt wird, wie ihn auch ein Automaten-Drucker ") +
        "ausdrucken w\xFCrde, sollten Sie eine Nicht-proportional-Schrift einstellen, " +
        " z.B. 'TERMINAL', 'xxCONSOLE', oder 'xxLINEDRAW'. Zwingend notwendig ist dies," +
        " wenn Sie mehrspaltig ausdrucken m\xF6"
        "chten. ";
    print->Label15->setText(to_q(zwischentext));

    // From here a failing step is skipped without a message; the routines
    // below absorb their own failures.
    port_setup->port_probe();
    port_setup->fill_speed_list();
    names->machine_no.clear();
    names->hall_no.clear();
    names->machine_name.clear();
    set_status(kStatusWarten);
    archive->Label3->setText("");
    empfang.clear();
    ini->ini_lesen();
    quittiert = false;
    archive->file_scrambled = true;
    aufsteck_bereit = true;
    aufsteck_gestartet = false;
    print->apply_display_font();
    daten_kommen = false;
    sende_aktiv = false;
    SSTab1->setCurrentIndex(0);
    print->fill_printer_list();
    print->fill_font_list();
    show();
    readout->Text1->selectAll();
    readout->Text1->setFocus();
    Timer1->start();
    Timer3->start();
    Timer4->start();
    Timer6->start();
}

void Form1::endebutton_Click() {
    if (ending_)
        return;
    if (!resolve_unsaved_printouts())
        return;
    ending_ = true;
    std::string error;
    if (!ini->ini_schreiben(&error)) {
        platform.dialogs.error(
            "VELKO",
            QString::fromUtf8("Die Einstellungen konnten nicht gespeichert werden:\n%1\n\n"
                              "Das Programm wird trotzdem beendet; beim nächsten Start gelten "
                              "die zuletzt gespeicherten Einstellungen.")
                .arg(QString::fromStdString(error)));
    }
    if (MSComm1.is_open()) {
        if (verbunden)
            MSComm1.write("\xDF");
        MSComm1.close();
    }
    for (auto* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5, &Timer6}) (*t)->stop();
    platform.quit();
}

void Form1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QSize inner = size();
    const QSize outer = frameGeometry().size();
    if (inner.width() == 0 || inner.height() == 0 || outer.width() == 0 || outer.height() == 0)
        return;
    help->follow_window(inner, outer);
    List1->setGeometry(List1->x(), List1->y(), List1->width(), inner.height());
}

void Form1::closeEvent(QCloseEvent* e) {
    // Any other way out saves nothing and sends nothing; the port goes with the
    // window. Only printouts that could not be written are not given up unasked.
    if (!ending_ && !resolve_unsaved_printouts()) {
        e->ignore();
        return;
    }
    if (!ending_) {
        ending_ = true;
        for (auto* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5, &Timer6}) (*t)->stop();
        MSComm1.close();
        platform.quit();
    }
    e->accept();
}

}  // namespace velko
