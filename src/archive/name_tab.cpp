// The file-name tab: its design, the names of printout files and the
// identification of a printout's machine.
#include "archive/name_tab.h"

#include <QGridLayout>
#include <utility>

#include "platform/check_box.h"
#include "platform/qt_controls.h"
#include "platform/qt_text.h"

namespace velko {
NameTab::NameTab(Settings& settings, PrintoutNamer& namer,
                 std::function<std::string()> local_time_text, std::function<void()> show_selected,
                 QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      namer_(namer),
      local_time_text_(std::move(local_time_text)),
      show_selected_(std::move(show_selected)) {
    create_controls();
    connect_events();
}

// Each check box goes in column 0 with its value field beside it in column 1, and `r` counts the
// grid rows. Check10 is shown ticked and cannot be changed by the user.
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
        // Only Text7, the own text, stays editable; the other fields only show values found in the
        // printout shown.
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
    // Stretching the row that holds List2, and column 0, gives spare room to the list and the
    // fields while the buttons keep their size.
    g->setRowStretch(r - 1, 1);
    g->setColumnStretch(0, 1);
}

void NameTab::connect_events() {
    // Check10 gets no handler, as it cannot change. Each lambda captures its own box, so one
    // handler can tell the five apart.
    for (QCheckBox* box : {Check12, Check13, Check14, Check15, Check27})
        connect(box, &QCheckBox::stateChanged, this, [this, box] { option_box_changed(box); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
}

// A box counts as ticked at value 1 only; the grey state is not ticked.
void NameTab::option_box_changed(QCheckBox* box) {
    const bool on = tick_state(box) == 1;
    // The conditional picks a reference to the matching setting and assigns through it. Any box
    // other than Check12, 13 and 14 lands on name_own_text, which only Check15 can reach, since
    // only these five are connected.
    if (box == Check27)
        settings_.name_printout_no = on;
    else
        (box == Check12   ? settings_.name_machine_no
         : box == Check13 ? settings_.name_hall_no
         : box == Check14 ? settings_.name_machine_name
                          : settings_.name_own_text) = on ? 1 : 0;
    // The preview is redone with the current local time text, as for a printout that prints none.
    name_option_Click();
}

// Set as the settings file sets them: each box that changes refreshes the
// preview, as a click does. "Ausdruck-Nr." is no setting of the file.
void NameTab::show_name_options() {
    // Any stored value above 0 ticks a box. If the tick really changes, option_box_changed writes
    // the setting back, so a stored 2 becomes 1.
    const std::pair<QCheckBox*, bool> boxes[] = {{Check12, settings_.name_machine_no > 0},
                                                 {Check13, settings_.name_hall_no > 0},
                                                 {Check14, settings_.name_machine_name > 0},
                                                 {Check15, settings_.name_own_text > 0}};
    for (auto [box, on] : boxes) box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void NameTab::show_search_terms() {
    // Clearing first keeps repeated calls from doubling the rows. Row k of List2 then stands for
    // search_terms[k], which Command11_Click relies on.
    List2->clear();
    for (const std::string& term : settings_.search_terms) List2->addItem(to_q(term));
}

std::string NameTab::filenameoption_changed(const std::string& time_text, bool incomplete) {
    // The name comes from the namer's current identification and is shown before it is returned,
    // so Text9 always matches the returned name.
    std::string name = namer_.free_name(namer_.shown(), time_text, incomplete);
    show_preview(name);
    return name;
}

std::string NameTab::filenameoption_changed_s002(const std::string& base) {
    // Unlike filenameoption_changed, this only returns the name and leaves the preview as it is.
    return namer_.free_reconstruction_name(base);
}

void NameTab::identify_machine(const std::string& text) {
    // The printout is identified first, so shown() already holds its values when the name and the
    // fields are filled.
    namer_.identify_shown(text);
    show_values(filenameoption_changed(local_time_text_()));
}

void NameTab::show_values(const std::string& name) {
    const Identification& id = namer_.shown();
    Text4->setText(to_q(id.machine_no));
    Text5->setText(to_q(id.hall_no));
    Text6->setText(to_q(id.machine_name));
    Text13->setText(to_q(id.printout_no));
    Text14->setText(to_q(id.printout_time));
    show_preview(name);
}

void NameTab::show_preview(const std::string& name) {
    Text9->setText(to_q(name));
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
        // When `tell` is not set, the term is refused without a message.
        if (tell)
            tell(
                QString::fromUtf8("Der Suchbegriff wurde nicht hinzugefügt: velkos.ini kann kein "
                                  "Anführungszeichen (\") und nur Zeichen von Windows-1252 "
                                  "speichern."));
        return;
    }
    // The term goes to the end of both the setting and the list, which keeps their indexes
    // matched. show_selected_ shows the printout again because the terms can change the machine
    // name found in it.
    settings_.search_terms.push_back(from_q(term));
    List2->addItem(term);
    show_selected_();
}

void NameTab::Command11_Click() {
    // Without a selected entry the list stays as it is.
    QListWidgetItem* item = List2->currentItem();
    // currentItem can be set while no item is selected, so both checks are needed before anything
    // is removed.
    if (!item || !item->isSelected())
        return;
    const int row = List2->row(item);
    // The list row is also the index into search_terms, since both are filled in the same order.
    // takeItem hands the item back to the caller, so it is deleted here.
    settings_.search_terms.erase(settings_.search_terms.begin() + row);
    delete List2->takeItem(row);
    show_selected_();
}

}  // namespace velko
