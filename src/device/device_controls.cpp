#include "device/device_controls.h"

#include <QPalette>
#include <utility>

#include "platform/qt_text.h"

namespace velko {
namespace {

constexpr int kTwipsPerPixel = 15;

}  // namespace

DeviceControls::DeviceControls(DeviceTab& tab, QTabWidget& tabs, Settings& settings,
                               Dialogs& dialogs, Hooks hooks, QObject* parent)
    : QObject(parent),
      tab_(tab),
      tabs_(tabs),
      settings_(settings),
      dialogs_(dialogs),
      hooks_(std::move(hooks)) {}

void DeviceControls::bind(Tolvaris& tolvaris) {
    tolvaris_ = &tolvaris;
    tolvaris_->jobs.busy_changed = [this](bool busy) { set_busy(busy); };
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
}

void DeviceControls::status_abfragen() {
    tolvaris_->jobs.enqueue([this](auto done) { tolvaris_->status.status_abfragen(done); });
}

void DeviceControls::device_tab_shown() {
    if (settings_.tolvaris_modus && !tolvaris_->link.verbunden && !tolvaris_->jobs.busy())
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

void DeviceControls::set_busy(bool busy) {
    for (QWidget* w : {static_cast<QWidget*>(tab_.tolvaris_status_button),
                       static_cast<QWidget*>(tab_.verbindung_nochmal),
                       static_cast<QWidget*>(tab_.tolvaris_vdai_button),
                       static_cast<QWidget*>(tab_.tolvaris_grundeinstellung),
                       static_cast<QWidget*>(tab_.Command1)})
        w->setEnabled(!busy);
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

void DeviceControls::m2_message() {
    dialogs_.info("VELKO", QString::fromUtf8("Beim Auslesen wurde vom Tolvaris ein Fehler erkannt. "
                                             "Bitte prüfen Sie die gespeicherten Daten. Bei "
                                             "Unstimmigkeiten starten Sie bitte den "
                                             "Auslesevorgang erneut"));
}

}  // namespace velko
