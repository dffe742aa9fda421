// Loading and saving velko.ini and velkos.ini.
#include "app/settings_controls.h"

#include "app/code_boxes.h"
#include "archive/name_tab.h"
#include "device/device_tab.h"
#include "platform/file_io.h"
#include "platform/folder_files.h"
#include "platform/qt_text.h"
#include "printing/print_tab.h"
#include "readout/readout_tab.h"
#include "settings/velko_ini.h"
#include "settings/velkos_ini.h"

#include <tuple>

namespace velko {
namespace {

QString number_text(std::int16_t v) {
    return QString::number(v);
}

}  // namespace

// Each part is held by reference, so each must outlive this object; nothing is read or shown until
// ini_lesen runs.
SettingsControls::SettingsControls(Settings& settings, const std::string& start_folder,
                                   FileWriter& files, ReadoutTab& readout, PrintTab& print,
                                   NameTab& names, DeviceTab& device, CodeBoxes& code)
    : settings_(settings),
      start_folder_(start_folder),
      files_(files),
      readout_(readout),
      print_(print),
      names_(names),
      device_(device),
      code_(code) {}

// start_folder_ is read through the reference at each call, so the folder it names at that moment
// is the one used.
std::filesystem::path SettingsControls::file(const std::string& name) const {
    return file_in_folder(start_folder_, name);
}

// A missing or unreadable velkos.ini leaves the search terms as they were, without a message; a
// file that was read replaces the whole list, even with an empty one.
void SettingsControls::ini_s_lesen() {
    auto bytes = read_whole_file(file("velkos.ini"));
    if (!bytes)
        return;
    SearchTerms terms = read_velkos_ini(*bytes);
    settings_.search_terms = std::move(terms.entries);
    names_.show_search_terms();
    // The count is taken after the move, so %1 is the number of terms kept; without a tell nothing
    // is said.
    if (terms.cut && tell)
        tell(QString::fromUtf8(
                 "velkos.ini ist keine Suchbegriffliste mehr (zu viele oder zu lange "
                 "Einträge): nur die ersten %1 Suchbegriffe wurden geladen. Beim nächsten "
                 "Speichern der Einstellungen wird die Liste nur mit diesen "
                 "gespeichert.")
                 .arg(settings_.search_terms.size()));
}

// Saving writes this same text, so comparing it with saved_velkos_ini_ shows whether the terms
// changed.
std::string SettingsControls::velkos_ini_bytes() const {
    return format_velkos_ini(settings_.search_terms);
}

// saved_velkos_ini_ moves only on success, so after a failed save the terms still count as
// changed.
bool SettingsControls::ini_s_schreiben(std::string* error) {
    const std::string bytes = velkos_ini_bytes();
    auto r = files_.replace(file("velkos.ini"), bytes);
    if (!r.ok && error)
        *error = "velkos.ini: " + r.error;
    if (r.ok)
        saved_velkos_ini_ = bytes;
    return r.ok;
}

// The search terms are read first. A missing velko.ini and one that does not parse take the same
// default path.
void SettingsControls::ini_lesen() {
    ini_s_lesen();
    std::optional<Settings> v;
    if (auto bytes = read_whole_file(file("velko.ini")))
        v = parse_velko_ini(*bytes, settings_);
    if (!v) {
        // A file that was just written and still cannot be read must not send
        // us round again: the window then keeps the defaults it was given.
        if (making_defaults_)
            apply_settings(default_settings());
        else
            ini_default_schreiben();
        return;
    }
    apply_settings(*v);
}

Settings SettingsControls::default_settings() const {
    // The card folder and drive are no settings of their own to reset.
    Settings d;
    d.kartenordner = settings_.kartenordner;
    d.card_drive = settings_.card_drive;
    return d;
}

// Values with a control go through it, so that its event applies them; the
// others are taken as they are.
void SettingsControls::apply_settings(const Settings& v) {
    // The port is given as edit text, e.g. comport 3 shows "COM 3".
    readout_.comcombo->setEditText(QString("COM %1").arg(v.comport));
    readout_.baudcombo->setEditText(to_q(v.baudrate));
    settings_.printer_name = v.printer_name;
    settings_.font_name = v.font_name;
    settings_.display_font_size = v.display_font_size;
    print_.anzeigeschriftgroessetextbox->setText(number_text(v.display_font_size));
    settings_.printer_font_size = v.printer_font_size;
    print_.druckerschriftgroessetextbox->setText(number_text(v.printer_font_size));
    settings_.print_multicolumn = v.print_multicolumn;
    // Any value from 1 up checks the box, e.g. 2; saving writes it as 1.
    print_.Check9->setCheckState(v.print_multicolumn >= 1 ? Qt::Checked : Qt::Unchecked);
    settings_.print_columns = v.print_columns;
    print_.spaltentextbox->setText(number_text(v.print_columns));
    settings_.print_lines = v.print_lines;
    print_.zeilentextbox->setText(number_text(v.print_lines));
    settings_.column_gap = v.column_gap;
    print_.spaltenleertextbox->setText(number_text(v.column_gap));
    settings_.binding_margin = v.binding_margin;
    print_.heftrandtextbox->setText(number_text(v.binding_margin));
    settings_.schluesselcode = v.schluesselcode;
    settings_.codebuchstaben = v.codebuchstaben;
    settings_.automatenbezeichnung = v.automatenbezeichnung;
    readout_.Text1->setText(to_q(v.automatenbezeichnung));
    settings_.name_machine_no = v.name_machine_no;
    settings_.name_hall_no = v.name_hall_no;
    settings_.name_machine_name = v.name_machine_name;
    settings_.name_own_text = v.name_own_text;
    names_.show_name_options();
    // tolvaris_modus is not copied into the settings here; only the box is set.
    readout_.Check8->setCheckState(v.tolvaris_modus ? Qt::Checked : Qt::Unchecked);
    settings_.kartenordner = v.kartenordner;
    // A drive the list does not offer is kept and written back.
    settings_.card_drive = v.card_drive;
    // Shown before the list is first filled (when the tab opens), so the
    // drive chosen last is there from the start.
    QComboBox* drives = device_.tolvaris_laufwerkauswahl;
    // Example: with an empty list and card_drive "E:", "E:" becomes the only item and is chosen.
    // With a filled list that lacks it, i stays -1, nothing is chosen, and settings_.card_drive
    // keeps "E:".
    int i = drives->findText(to_q(v.card_drive));
    if (i < 0 && drives->count() == 0 && !v.card_drive.empty()) {
        drives->addItem(to_q(v.card_drive));
        i = 0;
    }
    // Its event takes the choice into the settings; a drive the list does not
    // offer is not shown as another one.
    drives->setCurrentIndex(i);
    readout_.Text2->setText(to_q(settings_.schluesselcode));
    code_.code_einstellen();
    // Text3 shows the key code followed by the code letters.
    readout_.Text3->setText(to_q(settings_.schluesselcode + settings_.codebuchstaben));
}

// Works on a copy, so finding what would be saved changes no setting. The code is taken from the
// boxes, and the flags become 0 or 1, e.g. name_hall_no 3 is written as 1 and -1 as 0.
std::string SettingsControls::velko_ini_bytes() const {
    Settings v = settings_;
    std::tie(v.schluesselcode, v.codebuchstaben) = code_.code_shown();
    v.print_multicolumn = v.print_multicolumn >= 1 ? 1 : 0;
    for (std::int16_t* flag :
         {&v.name_machine_no, &v.name_hall_no, &v.name_machine_name, &v.name_own_text})
        *flag = *flag > 0 ? 1 : 0;
    return format_velko_ini(v);
}

// velkos.ini goes first and its failure does not stop velko.ini. Both errors are joined by a
// newline, and true comes back only when both files were written.
bool SettingsControls::ini_schreiben(std::string* error) {
    std::string s_error;
    bool ok = ini_s_schreiben(&s_error);
    // Saving takes the code and the print box into the settings too.
    code_.code_bilden(settings_.schluesselcode, settings_.codebuchstaben);
    settings_.print_multicolumn = settings_.print_multicolumn >= 1 ? 1 : 0;
    const std::string bytes = velko_ini_bytes();
    auto r = files_.replace(file("velko.ini"), bytes);
    if (r.ok)
        saved_velko_ini_ = bytes;
    if (error) {
        *error = s_error;
        if (!r.ok)
            *error += (error->empty() ? "" : "\n") + std::string("velko.ini: ") + r.error;
    }
    return ok && r.ok;
}

// Resets the values and controls to the defaults, with the card folder and drive kept by
// default_settings. It then writes both files and reads them back.
void SettingsControls::ini_default_schreiben() {
    const Settings d = default_settings();
    settings_.comport = d.comport;
    settings_.baudrate = d.baudrate;
    settings_.printer_name = d.printer_name;
    settings_.font_name = d.font_name;
    settings_.display_font_size = d.display_font_size;
    settings_.printer_font_size = d.printer_font_size;
    readout_.Check8->setCheckState(Qt::Unchecked);
    print_.Check9->setCheckState(Qt::Unchecked);
    settings_.print_columns = d.print_columns;
    settings_.print_lines = d.print_lines;
    settings_.column_gap = d.column_gap;
    settings_.binding_margin = d.binding_margin;
    readout_.Text1->setText(to_q(d.automatenbezeichnung));
    settings_.schluesselcode = d.schluesselcode;
    readout_.Text2->setText(to_q(settings_.schluesselcode));
    settings_.codebuchstaben = "lES";
    code_.code_einstellen();
    settings_.name_machine_no = settings_.name_hall_no = settings_.name_machine_name =
        settings_.name_own_text = 0;
    names_.show_name_options();
    // The flag covers the nested ini_lesen, which then applies the defaults instead of coming back
    // here.
    making_defaults_ = true;
    ini_schreiben();
    ini_lesen();
    making_defaults_ = false;
}

// Nothing is written: the text that saving would produce now becomes the one to compare with.
void SettingsControls::mark_saved() {
    saved_velko_ini_ = velko_ini_bytes();
    saved_velkos_ini_ = velkos_ini_bytes();
}

// Compares the formatted text, so only what saving would write counts. For example,
// print_multicolumn going from 1 to 2 writes the same 1 and is no change.
bool SettingsControls::changed_since_saved() const {
    return velko_ini_bytes() != saved_velko_ini_ || velkos_ini_bytes() != saved_velkos_ini_;
}

}  // namespace velko
