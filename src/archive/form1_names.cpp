// Names of printout files and the identification of a printout's machine,
// wired into the window: the option boxes, the value boxes and the preview.
#include <filesystem>
#include <system_error>

#include "app/form1.h"
#include "archive/file_names.h"
#include "archive/identify.h"
#include "platform/qt_text.h"

namespace velko {
namespace {

// A name whose existence cannot be tested counts as free.
ExistsFn exists_in_start_folder(const Form1& form) {
    // The lambda holds a reference to the form and must not outlive it. The error_code overload
    // makes a name that cannot be tested count as free instead of throwing.
    return [&form](const std::string& name) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::path(form.file_in_start_folder(name)), ec);
    };
}

}  // namespace

// This rebuilds the suggested name from the ticked boxes and from the values identify_machine
// stored, shows it in Text9 and returns it. time_text is only used when printout_time is empty.
std::string Form1::filenameoption_changed(const std::string& time_text) {
    NameOptions o;
    o.hall_no = ticked(Check13);
    o.machine_no = ticked(Check12);
    o.machine_name = ticked(Check14);
    o.printout_no = ticked(Check27);
    o.own_text = ticked(Check15);
    const NameValues v{.printout_time = printout_time,
                       .hall_no = hall_no,
                       .machine_no = machine_no,
                       .machine_name = machine_name,
                       .printout_no = printout_no,
                       .own_text = from_q(readout->Text1->text())};
    std::string name =
        unique_printout_name(name_stem(o, v, time_text), exists_in_start_folder(*this));
    Text9->setText(to_q(name));
    return name;
}

std::string Form1::filenameoption_changed_s002(const std::string& base) {
    // Unlike filenameoption_changed, this shows nothing and only returns the name.
    return unique_reconstruction_name(base, exists_in_start_folder(*this));
}

void Form1::identify_machine(const std::string& text) {
    std::vector<std::string> entries;
    entries.reserve(List2->count());
    // The search entries are List2's texts in list order, and the first entry whose terms all
    // occur gives the machine name.
    for (int i = 0; i < List2->count(); ++i) entries.push_back(from_q(List2->item(i)->text()));
    Identification id = identify(text, entries);
    printout_time = std::move(id.printout_time);
    printout_no = std::move(id.printout_no);
    machine_name = std::move(id.machine_name);
    machine_no = std::move(id.machine_no);
    hall_no = std::move(id.hall_no);
    Text4->setText(to_q(machine_no));
    Text5->setText(to_q(hall_no));
    Text6->setText(to_q(machine_name));
    Text13->setText(to_q(printout_no));
    Text14->setText(to_q(printout_time));
    // Each identification is followed by a new suggested name, with the current local time as the
    // fallback time.
    filenameoption_changed(platform.local_time_text());
}

void Form1::name_option_Click() {
    filenameoption_changed(platform.local_time_text());
}

}  // namespace velko
