// The print tab: printer and font choice, the size boxes, printing and the
// preview of what would be printed.
#include <QSignalBlocker>

#include "app/form1.h"
#include "platform/qt_text.h"
#include "printing/page_layout.h"
#include "printing/size_box.h"

namespace velko {
namespace {

std::int16_t box_value(const QLineEdit* box, SizeBox kind) {
    return size_box_value(from_q(box->text()), kind);
}

// Fills the list quietly and leaves no entry chosen, so that only the choice
// made afterwards runs the change handler.
void fill_quietly(QComboBox* combo, const QStringList& names) {
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(names);
    combo->setCurrentIndex(-1);
}

bool select_entry(QComboBox* combo, const QString& name) {
    const int i = combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}

void set_base_colour(QLineEdit* box, const QColor& colour) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

// Printer and font of every job.
PrintJob job_settings(const Form1& f) {
    PrintJob job;
    // A printer that is not (or no longer) installed: the default one prints.
    const QString name = to_q(f.settings.printer_name);
    if (f.platform.printers.installed().contains(name))
        job.printer = name;
    job.font = to_q(f.settings.font_name);
    job.font_size = effective_size(f.settings.printer_font_size, SizeBox::printer_font_size);
    return job;
}

QStringList to_q_lines(const PrintPage& page) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(page.size()));
    for (const std::string& line : page) lines.push_back(to_q(line));
    return lines;
}

// What "Drucken" sends, one entry per print job: the single-column print is
// one job, the multi-column print one job per page. Values loaded from the
// settings file pass the same 0 rule as the boxes. False with the reason
// when the size boxes ask for an absurd amount of paper.
bool print_jobs(const Form1& f, std::vector<PrintJob>& jobs, QString& reason) {
    jobs.clear();
    std::vector<std::string> entries;
    for (int i = 0; i < f.List1->count(); ++i) entries.push_back(from_q(f.List1->item(i)->text()));
    if (entries.empty())
        return true;

    const int margin = effective_size(f.settings.binding_margin, SizeBox::margin);
    const ColumnLayout layout{effective_size(f.settings.print_columns, SizeBox::columns),
                              effective_size(f.settings.print_lines, SizeBox::lines),
                              effective_size(f.settings.column_gap, SizeBox::gap), margin};
    const bool multi = ticked(f.Check9);
    const std::uint64_t size =
        multi ? multi_column_size(entries.size(), layout) : single_column_size(entries, margin);
    if (size > kMaxPrintChars) {
        reason = QString::fromUtf8(
            "Mit diesen Einstellungen würde der Ausdruck viel zu groß. Bitte weniger Spalten, "
            "Zeilen oder Leerzeichen einstellen.");
        return false;
    }
    const PrintJob settings = job_settings(f);
    auto add_job = [&](const PrintPage& page) {
        jobs.push_back(settings);
        jobs.back().lines = to_q_lines(page);
    };
    if (!multi) {
        add_job(single_column_lines(entries, margin));
        return true;
    }
    for (const PrintPage& page : multi_column_pages(entries, layout)) add_job(page);
    return true;
}

}  // namespace

void Form1::fill_printer_list() {
    fill_quietly(Druckercombo, platform.printers.installed());
    if (!select_entry(Druckercombo, to_q(settings.printer_name)))
        select_entry(Druckercombo, platform.printers.default_printer());
}

void Form1::fill_font_list() {
    // There is no fallback: a saved font that is not offered leaves the text empty.
    fill_quietly(schriftcombo, platform.printers.font_families());
    select_entry(schriftcombo, to_q(settings.font_name));
}

void Form1::printer_changed() {
    settings.printer_name = from_q(Druckercombo->currentText());
}

void Form1::font_changed() {
    settings.font_name = from_q(schriftcombo->currentText());
    settings.display_font_size =
        box_value(anzeigeschriftgroessetextbox, SizeBox::display_font_size);
    apply_display_font();
}

void Form1::apply_display_font() {
    QFont font = List1->font();
    const QString family = to_q(settings.font_name);
    // A name that is no installed font leaves the family as it is.
    if (!family.isEmpty() &&
        platform.printers.font_families().contains(family, Qt::CaseInsensitive))
        font.setFamily(family);
    font.setPointSize(effective_size(settings.display_font_size, SizeBox::display_font_size));
    List1->setFont(font);
}

void Form1::Check9_Click() {
    const bool on = ticked(Check9);
    const QColor base =
        (on ? anzeigeschriftgroessetextbox : Text3)->palette().color(QPalette::Base);
    for (QLineEdit* box : {spaltentextbox, zeilentextbox, spaltenleertextbox}) {
        box->setEnabled(on);
        set_base_colour(box, base);
    }
    heftrandtextbox->setEnabled(true);
}

void Form1::Druckbutton_Click() {
    std::vector<PrintJob> jobs;
    QString reason;
    if (!print_jobs(*this, jobs, reason)) {
        platform.dialogs.error("VELKO", reason);
        return;
    }
    for (const PrintJob& job : jobs) {
        QString error;
        if (!platform.printers.print(job, &error)) {
            // The pages after a failed one would fail as well: one message, then stop.
            platform.dialogs.error(
                "VELKO",
                QString::fromUtf8("Der Ausdruck konnte nicht gedruckt werden.\n%1").arg(error));
            return;
        }
    }
}

void Form1::seitenansicht_Click() {
    std::vector<PrintJob> jobs;
    QString reason;
    if (!print_jobs(*this, jobs, reason)) {
        platform.dialogs.error("VELKO", reason);
        return;
    }
    if (jobs.empty()) {
        platform.dialogs.info("VELKO", QString::fromUtf8("Es wird kein Ausdruck angezeigt."));
        return;
    }
    auto save_pdf = [this, &jobs] {
        QString file = platform.dialogs.save_file(
            "Als PDF speichern", QString::fromStdString(start_folder), "Ausdruck.pdf");
        if (file.isEmpty())
            return;
        if (!file.endsWith(".pdf", Qt::CaseInsensitive))
            file += ".pdf";
        QString error;
        if (!platform.printers.save_pdf(jobs, file, &error))
            platform.dialogs.error(
                "VELKO",
                QString::fromUtf8("Die PDF-Datei konnte nicht gespeichert werden.\n%1").arg(error));
    };
    QString error;
    if (!platform.printers.preview(jobs, save_pdf, &error))
        platform.dialogs.error(
            "VELKO",
            QString::fromUtf8("Die Seitenansicht kann nicht gezeigt werden.\n%1").arg(error));
}

void Form1::connect_print_events() {
    connect(Druckbutton, &QPushButton::clicked, this, [this] { Druckbutton_Click(); });
    connect(seitenansicht, &QPushButton::clicked, this, [this] { seitenansicht_Click(); });
    connect(Druckercombo, &QComboBox::currentTextChanged, this, [this] { printer_changed(); });
    connect(Druckercombo, &QComboBox::activated, this, [this] { printer_changed(); });
    connect(schriftcombo, &QComboBox::currentTextChanged, this, [this] { font_changed(); });
    connect(schriftcombo, &QComboBox::activated, this, [this] { font_changed(); });
    connect(Check9, &QCheckBox::stateChanged, this, [this] { Check9_Click(); });

    // The boxes take their value when the user leaves them; their text stays as typed.
    const std::pair<QLineEdit*, std::pair<std::int16_t*, SizeBox>> boxes[] = {
        {druckerschriftgroessetextbox, {&settings.printer_font_size, SizeBox::printer_font_size}},
        {spaltentextbox, {&settings.print_columns, SizeBox::columns}},
        {zeilentextbox, {&settings.print_lines, SizeBox::lines}},
        {spaltenleertextbox, {&settings.column_gap, SizeBox::gap}},
        {heftrandtextbox, {&settings.binding_margin, SizeBox::margin}},
    };
    for (const auto& [box, target] : boxes) {
        connect(
            box, &QLineEdit::editingFinished, this,
            [box, field = target.first, kind = target.second] { *field = box_value(box, kind); });
    }
    connect(anzeigeschriftgroessetextbox, &QLineEdit::editingFinished, this,
            [this] { font_changed(); });
}

}  // namespace velko
