// The file-name tab: its design, the names of printout files and the
// identification of a printout's machine.
#include "archive/name_tab.h"

#include <QGridLayout>
#include <filesystem>
#include <system_error>
#include <utility>

#include "archive/file_names.h"
#include "archive/identify.h"
#include "platform/check_box.h"
#include "platform/folder_files.h"
#include "platform/qt_controls.h"
#include "platform/qt_text.h"

namespace velko {
namespace {

// A name whose existence cannot be tested counts as free.
ExistsFn exists_in(const std::string& folder) {
    return [&folder](const std::string& name) {
        std::error_code ec;
        return std::filesystem::exists(file_in_folder(folder, name), ec);
    };
}

}  // namespace

NameTab::NameTab(const std::string& start_folder, std::function<std::string()> own_text,
                 std::function<std::string()> local_time_text, std::function<void()> show_selected,
                 QWidget* parent)
    : QWidget(parent),
      start_folder_(start_folder),
      own_text_(std::move(own_text)),
      local_time_text_(std::move(local_time_text)),
      show_selected_(std::move(show_selected)) {
    create_controls();
    connect_events();
}

void NameTab::create_controls() {
    auto* g = new QGridLayout(this);
    int r = 0;
    g->addWidget(label(this, "z.B. gefunden im angezeigten Ausdruck:"), r++, 1);
    Check10 = check(this, "Check10", "Datum Uhrzeit");
    Check10->setChecked(true);
    Check10->setEnabled(false);
    Text14 = edit(this, "Text14");
    Check12 = check(this, "Check12", QString::fromUtf8("Geräte-Nr."));
    Text4 = edit(this, "Text4");
    Check13 = check(this, "Check13", "Halle-Nr. ");
    Text5 = edit(this, "Text5");
    Check14 = check(this, "Check14", QString::fromUtf8("Gerätename"));
    Text6 = edit(this, "Text6");
    Check15 = check(this, "Check15", "EigenerText");
    Text7 = edit(this, "Text7");
    Check27 = check(this, "Check27", "Ausdruck-Nr.");
    Text13 = edit(this, "Text13");
    const std::pair<QCheckBox*, QLineEdit*> rows[] = {{Check10, Text14}, {Check12, Text4},
                                                      {Check13, Text5},  {Check14, Text6},
                                                      {Check15, Text7},  {Check27, Text13}};
    for (auto [c, t] : rows) {
        g->addWidget(c, r, 0);
        g->addWidget(t, r++, 1);
        if (t != Text7)
            t->setReadOnly(true);
    }
    g->addWidget(label(this, "Die Ausdrucke werden gespeichert unter:"), r++, 0, 1, 2);
    Text9 = edit(this, "Text9");
    Text9->setReadOnly(true);
    g->addWidget(Text9, r++, 0, 1, 2);

    g->addWidget(label(this, QString::fromUtf8("Gerätenamen suchen bei nicht-VDAI-Geräten:")), r++,
                 0, 1, 2);
    g->addWidget(
        label(this, QString::fromUtf8("(eingeben als \"Name = Suchbegriffe\" OHNE Hochkommas!)")),
        r++, 0, 1, 2);
    Text10 = edit(this, "Text10");
    Command10 = button(this, "Command10", QString::fromUtf8("Hinzufügen"));
    g->addWidget(Text10, r, 0);
    g->addWidget(Command10, r++, 1);
    List2 = make<QListWidget>(this, "List2");
    g->addWidget(List2, r, 0);
    Command11 = button(this, "Command11", "Entfernen");
    g->addWidget(Command11, r++, 1, Qt::AlignTop);
    suchbegriffe = make<QListWidget>(this, "suchbegriffe");
    suchbegriffe->hide();
    g->setRowStretch(r - 1, 1);
    g->setColumnStretch(0, 1);
}

void NameTab::connect_events() {
    for (QCheckBox* box : {Check12, Check13, Check14, Check15, Check27})
        connect(box, &QCheckBox::stateChanged, this, [this] { name_option_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
}

std::string NameTab::filenameoption_changed(const std::string& time_text, bool incomplete) {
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
                       .own_text = own_text_()};
    std::string stem = name_stem(o, v, time_text);
    if (incomplete)
        stem = marked_incomplete(stem);
    std::string name = unique_printout_name(stem, exists_in(start_folder_));
    Text9->setText(to_q(name));
    return name;
}

std::string NameTab::filenameoption_changed_s002(const std::string& base) {
    return unique_reconstruction_name(base, exists_in(start_folder_));
}

void NameTab::identify_machine(const std::string& text) {
    std::vector<std::string> entries;
    entries.reserve(List2->count());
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
    filenameoption_changed(local_time_text_());
}

void NameTab::name_option_Click() {
    filenameoption_changed(local_time_text_());
}

void NameTab::Command10_Click() {
    if (Text10->text().isEmpty())
        return;
    // velkos.ini writes each term between double quotes in Windows-1252: a
    // term it cannot give back unchanged is not taken at all.
    const QString term = Text10->text();
    if (term.contains(QLatin1Char('"')) || to_q(from_q(term)) != term) {
        if (tell)
            tell(
                QString::fromUtf8("Der Suchbegriff wurde nicht hinzugefügt: velkos.ini kann kein "
                                  "Anführungszeichen (\") und nur Zeichen von Windows-1252 "
                                  "speichern."));
        return;
    }
    List2->addItem(Text10->text());
    show_selected_();
}

void NameTab::Command11_Click() {
    // Without a selected entry the list stays as it is.
    QListWidgetItem* item = List2->currentItem();
    if (!item || !item->isSelected())
        return;
    delete List2->takeItem(List2->row(item));
    show_selected_();
}

}  // namespace velko
