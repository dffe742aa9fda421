// Loading and saving velko.ini and velkos.ini, and editing the search terms.
#include "app/form1.h"
#include "platform/file_io.h"
#include "platform/qt_text.h"
#include "settings/velko_ini.h"
#include "settings/velkos_ini.h"

namespace velko {
namespace {

QString number_text(std::int16_t v) {
    return QString::number(v);
}

}  // namespace

// A missing or unreadable velkos.ini leaves List2 as it was; otherwise the list is cleared and
// refilled with the file's entries in file order, and zwischentext ends up holding the last entry,
// or keeps its old value when the file has none.
void Form1::ini_s_lesen() {
    auto bytes = read_whole_file(file_in_start_folder("velkos.ini"));
    if (!bytes)
        return;
    names->List2->clear();
    for (const std::string& entry : parse_velkos_ini(*bytes)) {
        zwischentext = entry;
        names->List2->addItem(to_q(entry));
    }
}

// The entries come from List2's visible items in display order, not from settings.search_terms; on
// failure `error`, when given, receives the message prefixed with the file name, and on success it
// is left untouched.
bool Form1::ini_s_schreiben(std::string* error) {
    std::vector<std::string> entries;
    for (int i = 0; i < names->List2->count(); ++i)
        entries.push_back(from_q(names->List2->item(i)->text()));
    // Each item is written as one quoted line, so what is saved here reads back through
    // ini_s_lesen as the same list.
    auto r = write_file_atomically(file_in_start_folder("velkos.ini"), format_velkos_ini(entries));
    if (!r.ok && error)
        *error = "velkos.ini: " + r.error;
    return r.ok;
}

void Form1::ini_lesen() {
    ini_s_lesen();
    std::optional<Settings> v;
    if (auto bytes = read_whole_file(file_in_start_folder("velko.ini")))
        v = parse_velko_ini(*bytes, settings);
    if (!v) {
        // A file that was just written and still cannot be read must not send
        // us round again: the window then keeps the defaults it was given.
        if (making_defaults_)
            apply_settings(default_settings());
        else
            ini_default_schreiben();
        return;
    }
    // Only a fully parsed file reaches the controls; a rejected file changes nothing here.
    apply_settings(*v);
}

Settings Form1::default_settings() const {
    // The card folder and drive are no settings of their own to reset.
    Settings d;
    d.kartenordner = settings.kartenordner;
    d.card_drive = settings.card_drive;
    return d;
}

// Values with a control go through it, so that its event applies them; the
// others are taken as they are.
void Form1::apply_settings(const Settings& v) {
    // The COM number is shown as "COM n", e.g. comport 3 gives "COM 3"; the baud rate goes in as
    // the text the file held.
    readout->comcombo->setEditText(QString("COM %1").arg(v.comport));
    readout->baudcombo->setEditText(to_q(v.baudrate));
    // Printer and font names have no control set here and are stored as they stand.
    settings.printer_name = v.printer_name;
    settings.font_name = v.font_name;
    settings.display_font_size = v.display_font_size;
    print->anzeigeschriftgroessetextbox->setText(number_text(v.display_font_size));
    settings.printer_font_size = v.printer_font_size;
    print->druckerschriftgroessetextbox->setText(number_text(v.printer_font_size));
    settings.print_multicolumn = v.print_multicolumn;
    // Any value of 1 or more ticks the box, so a 2 read from the file shows ticked and is saved
    // back as 1 by ini_schreiben.
    print->Check9->setCheckState(v.print_multicolumn >= 1 ? Qt::Checked : Qt::Unchecked);
    settings.print_columns = v.print_columns;
    print->spaltentextbox->setText(number_text(v.print_columns));
    settings.print_lines = v.print_lines;
    print->zeilentextbox->setText(number_text(v.print_lines));
    settings.column_gap = v.column_gap;
    print->spaltenleertextbox->setText(number_text(v.column_gap));
    settings.binding_margin = v.binding_margin;
    print->heftrandtextbox->setText(number_text(v.binding_margin));
    settings.schluesselcode = v.schluesselcode;
    settings.codebuchstaben = v.codebuchstaben;
    settings.automatenbezeichnung = v.automatenbezeichnung;
    readout->Text1->setText(to_q(v.automatenbezeichnung));
    // The four file-name options tick only above 0, so a negative value unticks; ini_schreiben
    // later writes 0 or 1 from these boxes, not these values.
    names->Check12->setCheckState(v.name_machine_no > 0 ? Qt::Checked : Qt::Unchecked);
    names->Check13->setCheckState(v.name_hall_no > 0 ? Qt::Checked : Qt::Unchecked);
    names->Check14->setCheckState(v.name_machine_name > 0 ? Qt::Checked : Qt::Unchecked);
    names->Check15->setCheckState(v.name_own_text > 0 ? Qt::Checked : Qt::Unchecked);
    // The device mode is not copied into settings here; it reaches the file only through Check8,
    // which ini_schreiben reads back.
    readout->Check8->setCheckState(v.tolvaris_modus ? Qt::Checked : Qt::Unchecked);
    settings.kartenordner = v.kartenordner;
    // A drive the list does not offer is kept and written back.
    settings.card_drive = v.card_drive;
    // findText gives -1 for a drive the list lacks, and the combo then keeps whatever selection it
    // already had.
    const int i = device->tolvaris_laufwerkauswahl->findText(to_q(v.card_drive));
    if (i >= 0)
        device->tolvaris_laufwerkauswahl->setCurrentIndex(i);
    readout->Text2->setText(to_q(settings.schluesselcode));
    code->code_einstellen();
    // Text3 shows the key code directly followed by the 8-character option field, e.g. "13572468"
    // then "lES     ".
    readout->Text3->setText(to_q(settings.schluesselcode + settings.codebuchstaben));
}

// Both files are attempted, velko.ini even when velkos.ini failed; the result is true only when
// both writes succeeded.
bool Form1::ini_schreiben(std::string* error) {
    std::string s_error;
    bool ok = ini_s_schreiben(&s_error);
    code->code_bilden(settings.schluesselcode, settings.codebuchstaben);
    // The multicolumn flag is stored into settings itself, while the file-name options, the
    // machine name and the device mode go only into the copy written out.
    settings.print_multicolumn = ticked(print->Check9) ? 1 : 0;
    Settings v = settings;
    v.automatenbezeichnung = from_q(readout->Text1->text());
    v.name_machine_no = ticked(names->Check12) ? 1 : 0;
    v.name_hall_no = ticked(names->Check13) ? 1 : 0;
    v.name_machine_name = ticked(names->Check14) ? 1 : 0;
    v.name_own_text = ticked(names->Check15) ? 1 : 0;
    v.tolvaris_modus = ticked(readout->Check8);
    // With no selection in the drive list (index -1) the card_drive already held is written
    // unchanged.
    if (device->tolvaris_laufwerkauswahl->currentIndex() >= 0)
        v.card_drive = from_q(device->tolvaris_laufwerkauswahl->currentText());
    auto r = write_file_atomically(file_in_start_folder("velko.ini"), format_velko_ini(v));
    // A null `error` only suppresses the messages; both writes have happened by now.
    if (error) {
        *error = s_error;
        if (!r.ok)
            *error += (error->empty() ? "" : "\n") + std::string("velko.ini: ") + r.error;
    }
    return ok && r.ok;
}

// Resets settings and their controls to the defaults, then saves and reloads them;
// making_defaults_ keeps the reload from calling this method again when velko.ini still cannot be
// read, so the recursion goes at most one level deep.
void Form1::ini_default_schreiben() {
    const Settings d = default_settings();
    settings.comport = d.comport;
    settings.baudrate = d.baudrate;
    settings.printer_name = d.printer_name;
    settings.font_name = d.font_name;
    settings.display_font_size = d.display_font_size;
    settings.printer_font_size = d.printer_font_size;
    // These two boxes are unticked rather than set in settings, because ini_schreiben takes the
    // device mode and the multicolumn flag from them.
    readout->Check8->setCheckState(Qt::Unchecked);
    print->Check9->setCheckState(Qt::Unchecked);
    settings.print_columns = d.print_columns;
    settings.print_lines = d.print_lines;
    settings.column_gap = d.column_gap;
    settings.binding_margin = d.binding_margin;
    readout->Text1->setText(to_q(d.automatenbezeichnung));
    settings.schluesselcode = d.schluesselcode;
    readout->Text2->setText(to_q(settings.schluesselcode));
    settings.codebuchstaben = "lES";
    code->code_einstellen();
    for (QCheckBox* c : {names->Check12, names->Check13, names->Check14, names->Check15})
        c->setCheckState(Qt::Unchecked);
    // Must be set before the write and cleared only after the reload, since ini_lesen checks it on
    // its failure path.
    making_defaults_ = true;
    ini_schreiben();
    ini_lesen();
    making_defaults_ = false;
}

}  // namespace velko
