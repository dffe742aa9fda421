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

void Form1::ini_s_lesen() {
    auto bytes = read_whole_file(file_in_start_folder("velkos.ini"));
    if (!bytes)
        return;
    List2->clear();
    for (const std::string& entry : parse_velkos_ini(*bytes)) {
        zwischentext = entry;
        List2->addItem(to_q(entry));
    }
}

bool Form1::ini_s_schreiben(std::string* error) {
    std::vector<std::string> entries;
    for (int i = 0; i < List2->count(); ++i) entries.push_back(from_q(List2->item(i)->text()));
    auto r = write_file_atomically(file_in_start_folder("velkos.ini"), format_velkos_ini(entries));
    if (!r.ok && error)
        *error = "velkos.ini: " + r.error;
    return r.ok;
}

void Form1::ini_lesen() {
    ini_s_lesen();
    std::optional<VelkoIni> v;
    if (auto bytes = read_whole_file(file_in_start_folder("velko.ini")))
        v = parse_velko_ini(*bytes);
    if (!v) {
        // A file that was just written and still cannot be read must not send
        // us round again: the window then keeps the defaults it was given.
        if (making_defaults_)
            apply_settings(VelkoIni{});
        else
            ini_default_schreiben();
        return;
    }
    apply_settings(*v);
}

void Form1::apply_settings(const VelkoIni& v) {
    comport = v.comport;
    comcombo->setEditText(QString("COM %1").arg(v.comport));
    baudrate = v.baudrate;
    baudcombo->setEditText(to_q(v.baudrate));
    printer_name = v.printer_name;
    font_name = v.font_name;
    display_font_size = v.display_font_size;
    anzeigeschriftgroessetextbox->setText(number_text(v.display_font_size));
    printer_font_size = v.printer_font_size;
    druckerschriftgroessetextbox->setText(number_text(v.printer_font_size));
    print_multicolumn = v.multicolumn;
    Check9->setCheckState(v.multicolumn >= 1 ? Qt::Checked : Qt::Unchecked);
    print_columns = v.print_columns;
    spaltentextbox->setText(number_text(v.print_columns));
    print_lines = v.print_lines;
    zeilentextbox->setText(number_text(v.print_lines));
    column_gap = v.column_gap;
    spaltenleertextbox->setText(number_text(v.column_gap));
    binding_margin = v.binding_margin;
    heftrandtextbox->setText(number_text(v.binding_margin));
    schluesselcode = v.key_code;
    codebuchstaben = v.options;
    automatenbezeichnung = v.designation;
    Text1->setText(to_q(v.designation));
    Check12->setCheckState(v.name_machine_no > 0 ? Qt::Checked : Qt::Unchecked);
    Check13->setCheckState(v.name_hall_no > 0 ? Qt::Checked : Qt::Unchecked);
    Check14->setCheckState(v.name_machine_name > 0 ? Qt::Checked : Qt::Unchecked);
    Check15->setCheckState(v.name_own_text > 0 ? Qt::Checked : Qt::Unchecked);
    if (v.device_mode)
        Check8->setCheckState(*v.device_mode > 0 ? Qt::Checked : Qt::Unchecked);
    if (v.card_folder)
        kartenordner = *v.card_folder;
    if (v.card_drive) {
        saved_card_drive_ = *v.card_drive;
        int i = tolvaris_laufwerkauswahl->findText(to_q(*v.card_drive));
        if (i >= 0)
            tolvaris_laufwerkauswahl->setCurrentIndex(i);
    }
    Text2->setText(to_q(schluesselcode));
    code_einstellen();
    Text3->setText(to_q(schluesselcode + codebuchstaben));
}

bool Form1::ini_schreiben(std::string* error) {
    std::string s_error;
    bool ok = ini_s_schreiben(&s_error);
    code_bilden(schluesselcode, codebuchstaben);
    VelkoIni v;
    v.comport = comport;
    v.baudrate = baudrate;
    v.printer_name = printer_name;
    v.font_name = font_name;
    v.display_font_size = display_font_size;
    v.printer_font_size = printer_font_size;
    print_multicolumn = ticked(Check9) ? 1 : 0;
    v.multicolumn = print_multicolumn;
    v.print_columns = print_columns;
    v.print_lines = print_lines;
    v.column_gap = column_gap;
    v.binding_margin = binding_margin;
    v.designation = from_q(Text1->text());
    v.key_code = schluesselcode;
    v.options = codebuchstaben;
    v.name_machine_no = ticked(Check12) ? 1 : 0;
    v.name_hall_no = ticked(Check13) ? 1 : 0;
    v.name_machine_name = ticked(Check14) ? 1 : 0;
    v.name_own_text = ticked(Check15) ? 1 : 0;
    v.device_mode = ticked(Check8) ? 1 : 0;
    v.card_folder = kartenordner;
    v.card_drive = tolvaris_laufwerkauswahl->currentIndex() >= 0
                       ? from_q(tolvaris_laufwerkauswahl->currentText())
                       : saved_card_drive_;
    auto r = write_file_atomically(file_in_start_folder("velko.ini"), format_velko_ini(v));
    if (error) {
        *error = s_error;
        if (!r.ok)
            *error += (error->empty() ? "" : "\n") + std::string("velko.ini: ") + r.error;
    }
    return ok && r.ok;
}

void Form1::ini_default_schreiben() {
    const VelkoIni d;
    comport = d.comport;
    baudrate = d.baudrate;
    printer_name = d.printer_name;
    font_name = d.font_name;
    display_font_size = d.display_font_size;
    printer_font_size = d.printer_font_size;
    Check8->setCheckState(Qt::Unchecked);
    Check9->setCheckState(Qt::Unchecked);
    print_columns = d.print_columns;
    print_lines = d.print_lines;
    column_gap = d.column_gap;
    binding_margin = d.binding_margin;
    Text1->setText(to_q(d.designation));
    schluesselcode = d.key_code;
    Text2->setText(to_q(schluesselcode));
    codebuchstaben = "lES";
    code_einstellen();
    for (QCheckBox* c : {Check12, Check13, Check14, Check15}) c->setCheckState(Qt::Unchecked);
    making_defaults_ = true;
    ini_schreiben();
    ini_lesen();
    making_defaults_ = false;
}

void Form1::Command10_Click() {
    if (Text10->text().isEmpty())
        return;
    List2->addItem(Text10->text());
    File1_Click();
}

void Form1::Command11_Click() {
    // Without a selected entry the list stays as it is.
    QListWidgetItem* item = List2->currentItem();
    if (!item || !item->isSelected())
        return;
    delete List2->takeItem(List2->row(item));
    File1_Click();
}

}  // namespace velko
