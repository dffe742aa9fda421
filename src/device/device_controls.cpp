#include "device/device_controls.h"

#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QSignalBlocker>
#include <filesystem>
#include <utility>

#include "device/device_streams.h"
#include "platform/card_drives.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/qt_text.h"

namespace velko {
namespace {

constexpr int kTwipsPerPixel = 15;

}  // namespace

DeviceControls::DeviceControls(DeviceTab& tab, QTabWidget& tabs, Settings& settings,
                               Dialogs& dialogs, FileWriter& files, const std::string& start_folder,
                               Hooks hooks, QObject* parent)
    : QObject(parent),
      tab_(tab),
      tabs_(tabs),
      settings_(settings),
      dialogs_(dialogs),
      files_(files),
      start_folder_(start_folder),
      hooks_(std::move(hooks)) {}

void DeviceControls::bind(Tolvaris& tolvaris) {
    tolvaris_ = &tolvaris;
    tolvaris_->jobs.busy_changed = [this](bool) { update_buttons(); };
    connect_events();
}

void DeviceControls::connect_events() {
    connect(tab_.tolvaris_status_button, &QPushButton::clicked, this, [this] {
        if (settings_.tolvaris_modus)
            status_abfragen();
    });
    connect(tab_.verbindung_nochmal, &QPushButton::clicked, this,
            [this] { verbindung_nochmal_Click(); });
    connect(tab_.tolvaris_vdai_button, &QPushButton::clicked, this,
            [this] { tolvaris_vdai_button_Click(); });
    connect(tab_.tolvaris_grundeinstellung, &QPushButton::clicked, this,
            [this] { tolvaris_grundeinstellung_Click(); });
    connect(tab_.tolvaris_lauftext, &QScrollBar::valueChanged, this,
            [this](int v) { tolvaris_lauftext_Change(v); });
    connect(tab_.Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(tab_.SSTab2, &QTabWidget::currentChanged, this, [this] { SSTab2_Change(); });
    connect(tab_.tolvaris_lesen_d, &QPushButton::clicked, this,
            [this] { tolvaris_lesen_d_Click(); });
    connect(tab_.tolvaris_datenrekunstruktion, &QPushButton::clicked, this,
            [this] { tolvaris_datenrekunstruktion_Click(); });
    connect(tab_.tolvaris_loeschen_button, &QPushButton::clicked, this,
            [this] { tolvaris_loeschen_button_Click(); });
    connect(tab_.tolvaris_ausdatei_button, &QPushButton::clicked, this,
            [this] { tolvaris_ausdatei_button_Click(); });
    connect(tab_.tolvaris_karte_vorbereiten, &QPushButton::clicked, this,
            [this] { tolvaris_karte_vorbereiten_Click(); });
}

void DeviceControls::status_abfragen() {
    tolvaris_->jobs.enqueue([this](auto done) { tolvaris_->status.status_abfragen(done); });
}

void DeviceControls::device_tab_shown() {
    fill_drive_list();
    if (settings_.tolvaris_modus && !tolvaris_->link.verbunden && !tolvaris_->jobs.busy() &&
        !tolvaris_->jobs.held())
        status_abfragen();
}

void DeviceControls::device_mode_left() {
    tolvaris_->jobs.clear();
    marquee_waiting_.reset();
    balken_verbergen();
    tabs_enabled(true);
}

// Sets device mode's port up anew, says goodbye with "ß", and connects again.
void DeviceControls::verbindung_nochmal_Click() {
    if (!settings_.tolvaris_modus)
        return;
    tolvaris_->jobs.enqueue([this](auto done) {
        if (hooks_.reopen_port)
            hooks_.reopen_port();
        tolvaris_->link.text_senden(std::string(1, kLinkReset), [this, done] {
            tolvaris_->link.verbunden = false;
            tolvaris_->link.verbindung_pruefen(
                [this, done] { tolvaris_->status.status_abfragen(done); });
        });
    });
}

void DeviceControls::tolvaris_vdai_button_Click() {
    if (!settings_.tolvaris_modus)
        return;
    tolvaris_->jobs.enqueue([this](auto done) {
        if (hooks_.code_bilden)
            hooks_.code_bilden();
        tolvaris_->settings.write_codes(settings_.schluesselcode, settings_.codebuchstaben, done);
    });
}

void DeviceControls::tolvaris_grundeinstellung_Click() {
    if (!settings_.tolvaris_modus)
        return;
    tolvaris_->jobs.enqueue([this](auto done) { tolvaris_->settings.reset_base_settings(done); });
}

// The bar may move many times while the link is busy; the device gets the
// latest speed once the link is free.
void DeviceControls::tolvaris_lauftext_Change(int value) {
    if (!tolvaris_ || !tolvaris_->state.lauftext_bereit)
        return;
    const bool queued = marquee_waiting_.has_value();
    marquee_waiting_ = value;
    if (queued)
        return;
    tolvaris_->jobs.enqueue([this](auto done) {
        const int latest = marquee_waiting_.value_or(tab_.tolvaris_lauftext->value());
        marquee_waiting_.reset();
        // An operation in between may have shown another setting: the bar
        // shows what goes to the device.
        if (tab_.tolvaris_lauftext->value() != latest) {
            tolvaris_->state.lauftext_bereit = false;
            tab_.tolvaris_lauftext->setValue(latest);
            tolvaris_->state.lauftext_bereit = true;
        }
        tolvaris_->settings.marquee(latest, done);
    });
}

void DeviceControls::Command1_Click() {
    const std::string text = from_q(tab_.Text11->text());
    tolvaris_->jobs.enqueue([this, text](auto done) {
        tolvaris_->settings.test_command(
            text, [this](const std::string& answer) { tab_.Text12->setText(to_q(answer)); }, done);
    });
}

// The test panel is for the service: a "§" in the machine designation
// reveals it, once the user changes the sub-tab.
void DeviceControls::SSTab2_Change() {
    if (!hooks_.designation || !hooks_.designation().contains(QChar(0xA7)))
        return;
    for (QWidget* w : {static_cast<QWidget*>(tab_.Label32), static_cast<QWidget*>(tab_.Text11),
                       static_cast<QWidget*>(tab_.Command1), static_cast<QWidget*>(tab_.Text12)})
        w->show();
}

// One operation at a time: while one runs, or a stream comes in, the other
// buttons that talk to the device wait; a running transfer offers its cancel.
void DeviceControls::update_buttons() {
    const bool free = !tolvaris_->jobs.busy() && !tolvaris_->jobs.held();
    for (QWidget* w : {static_cast<QWidget*>(tab_.tolvaris_status_button),
                       static_cast<QWidget*>(tab_.verbindung_nochmal),
                       static_cast<QWidget*>(tab_.tolvaris_vdai_button),
                       static_cast<QWidget*>(tab_.tolvaris_grundeinstellung),
                       static_cast<QWidget*>(tab_.Command1),
                       static_cast<QWidget*>(tab_.tolvaris_loeschen_button),
                       static_cast<QWidget*>(tab_.tolvaris_ausdatei_button)})
        w->setEnabled(free);
    const DeviceTransfers& t = tolvaris_->transfers;
    tab_.tolvaris_lesen_d->setEnabled(free || (t.download_running() && !tolvaris_->jobs.busy()));
    tab_.tolvaris_datenrekunstruktion->setEnabled(free || t.reconstruction_running());
}

void DeviceControls::tolvaris_lesen_d_Click() {
    if (settings_.tolvaris_modus)
        tolvaris_->transfers.download_click();
}

void DeviceControls::tolvaris_datenrekunstruktion_Click() {
    if (settings_.tolvaris_modus)
        tolvaris_->transfers.reconstruction_click();
}

void DeviceControls::tolvaris_loeschen_button_Click() {
    if (!settings_.tolvaris_modus)
        return;
    if (!dialogs_.ok_cancel(QString::fromUtf8("Tolvaris Löschen"),
                            QString::fromUtf8("Alle auf dieser Karte im Tolvaris gespeicherten "
                                              "Ausdrucke werden unwiderruflich gelöscht! "
                                              "Fortsetzen?")))
        return;
    tolvaris_->transfers.delete_printouts();
}

std::string DeviceControls::card_folder() const {
    if (!card_folder_.empty())
        return card_folder_;
    // The settings keep the folder as Windows-1252 text; a folder that text
    // cannot name, or one that is gone, gives the start folder.
    const std::string saved = cp1252_to_utf8(settings_.kartenordner);
    std::error_code ec;
    if (!saved.empty() && std::filesystem::is_directory(saved, ec))
        return saved;
    return start_folder_;
}

void DeviceControls::tolvaris_ausdatei_button_Click() {
    const QString chosen = dialogs_.open_file(
        "Ausdrucke vom Kartenleser auslesen", QString::fromStdString(card_folder()), "TOLVARI1.TLV",
        {"All Files (*.*)", "Tolvaris-Dateien (*.TLV *.tlv)"}, "Tolvaris-Dateien (*.TLV *.tlv)");
    if (chosen.isEmpty())
        return;
    card_folder_ = QFileInfo(chosen).absolutePath().toStdString();
    // velko.ini holds Windows-1252 text: a folder it cannot name is kept
    // for this session only, and the user is told, rather than saved as
    // another folder's name.
    if (cp1252_can_write(card_folder_))
        settings_.kartenordner = utf8_to_cp1252(card_folder_);
    else
        dialogs_.info("VELKO",
                      QString::fromUtf8("Der Ordner \"%1\" enthält Zeichen, die velko.ini nicht "
                                        "speichern kann. VELKO merkt ihn sich bis zum Beenden; "
                                        "nach dem nächsten Start öffnet sich der Dialog wieder im "
                                        "zuletzt gespeicherten Ordner.")
                          .arg(QString::fromStdString(card_folder_)));
    const auto bytes = read_whole_file(chosen.toStdString());
    if (!bytes)
        return;  // an unreadable file hands nothing on, as an empty one
    tolvaris_->transfers.import_card(read_card_file(*bytes));
}

void DeviceControls::fill_drive_list() {
    QComboBox* list = tab_.tolvaris_laufwerkauswahl;
    const QString keep =
        list->currentIndex() >= 0 ? list->currentText() : to_q(settings_.card_drive);
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(card_drives());
    list->setCurrentIndex(list->findText(keep));
}

void DeviceControls::tolvaris_karte_vorbereiten_Click() {
    const QString drive = tab_.tolvaris_laufwerkauswahl->currentText();
    const QString title = QString::fromUtf8("Speicherkarte vorbereiten für Tolvaris");
    if (!dialogs_.ok_cancel(title, QString::fromUtf8("Alle auf dieser Karte im Laufwerk ") + drive +
                                       QString::fromUtf8(" gespeicherten Ausdrucke werden "
                                                         "unwiderruflich gelöscht! Fortsetzen?")))
        return;
    const auto template_bytes =
        read_whole_file(std::filesystem::path(start_folder_) / "TOLVARI1.TLV");
    const bool copied =
        !drive.isEmpty() && template_bytes &&
        files_.replace(card_drive_folder(drive) / "TOLVARI1.TLV", *template_bytes).ok;
    if (!copied)
        dialogs_.error(title,
                       QString::fromUtf8("Die Speicherkarte konnte nicht vorbereitet werden. "
                                         "Mögliche Fehler: Die Karte befindet sich nicht im "
                                         "angegebenen Laufwerk oder die Karte ist nicht "
                                         "formattiert."));
}

void DeviceControls::status_melden(const std::string& line) {
    tab_.List3->insertItem(0, to_q(line));
}

void DeviceControls::error_label(const std::string& text, Rgb colour) {
    tab_.tolvaris_fehlerstatus->setText(to_q(text));
    QPalette p = tab_.tolvaris_fehlerstatus->palette();
    p.setColor(QPalette::WindowText, QColor(colour.r, colour.g, colour.b));
    tab_.tolvaris_fehlerstatus->setPalette(p);
}

void DeviceControls::balken_zeigen() {
    tab_.Frame4->show();
    balken_breite(0);
}

void DeviceControls::balken_breite(int twips) {
    QPushButton* bar = tab_.balkenbutton;
    bar->setGeometry(bar->x(), bar->y(), std::max(0, twips / kTwipsPerPixel), bar->height());
}

void DeviceControls::balken_verbergen() {
    tab_.Frame4->hide();
}

void DeviceControls::printout_labels(const std::string& printouts, const std::string& memory) {
    tab_.tolvarisstatus[0]->setText(to_q(printouts));
    tab_.tolvarisstatus[1]->setText(to_q(memory));
}

void DeviceControls::marquee_from_device(int value) {
    tab_.tolvaris_lauftext->setValue(value);
}

void DeviceControls::option_letters_from_device(const std::string& codebuchstaben) {
    settings_.codebuchstaben = codebuchstaben;
    if (hooks_.code_einstellen)
        hooks_.code_einstellen();
}

void DeviceControls::show_device_tab() {
    tabs_.setCurrentIndex(3);
}

void DeviceControls::tabs_enabled(bool enabled) {
    tabs_.setEnabled(enabled);
}

void DeviceControls::show_readout_tab() {
    tabs_.setCurrentIndex(0);
}

void DeviceControls::download_running(bool running) {
    tab_.tolvaris_lesen_d->setText(running ? "Ausdrucke auslesen abbrechen"
                                           : "Ausdrucke vom Tolvaris auslesen");
    update_buttons();
}

void DeviceControls::reconstruction_running(bool running) {
    tab_.tolvaris_datenrekunstruktion->setText(running ? "Datenrekonstruktion abbrechen"
                                                       : "Datenrekonstruktion");
    update_buttons();
}

void DeviceControls::time_left(const std::string& text) {
    tab_.restzeit->setText(QString::fromStdString(text));
}

void DeviceControls::message(const std::string& title, const std::string& text) {
    dialogs_.info(to_q(title), to_q(text));
}

void DeviceControls::m2_message() {
    dialogs_.info("VELKO", QString::fromUtf8("Beim Auslesen wurde vom Tolvaris ein Fehler erkannt. "
                                             "Bitte prüfen Sie die gespeicherten Daten. Bei "
                                             "Unstimmigkeiten starten Sie bitte den "
                                             "Auslesevorgang erneut"));
}

}  // namespace velko
