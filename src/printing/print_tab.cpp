// The print tab: printer and font choice, the size boxes, printing and the
// preview of what would be printed.
#include "printing/print_tab.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QSignalBlocker>

#include "platform/check_box.h"
#include "platform/qt_controls.h"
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

QStringList to_q_lines(const PrintPage& page) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(page.size()));
    for (const std::string& line : page) lines.push_back(to_q(line));
    return lines;
}

}  // namespace

PrintTab::PrintTab(Settings& settings, Printers& printers, Dialogs& dialogs,
                   const std::vector<std::string>& shown_lines, QListWidget* display,
                   const QWidget& read_only_box, const std::string& start_folder, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      printers_(printers),
      dialogs_(dialogs),
      shown_lines_(shown_lines),
      List1(display),
      read_only_box_(read_only_box),
      start_folder_(start_folder) {
    create_controls();
    connect_events();
    // Ticked until the settings say otherwise; the column boxes follow.
    Check9->setCheckState(Qt::Checked);
}

void PrintTab::create_controls() {
    auto* g = new QGridLayout(this);
    Druckercombo = make<QComboBox>(this, "Druckercombo");
    schriftcombo = make<QComboBox>(this, "schriftcombo");
    // Long printer or font names must not widen the tab beyond the window design.
    for (QComboBox* combo : {Druckercombo, schriftcombo}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(24);
    }
    schriftcombo->setToolTip(QString::fromUtf8(
        "Fett: Nicht-proportional-Schriften, die die Spalten des Ausdrucks gerade halten"));
    anzeigeschriftgroessetextbox = edit(this, "anzeigeschriftgroessetextbox");
    druckerschriftgroessetextbox = edit(this, "druckerschriftgroessetextbox");
    Check9 = check(this, "Check9", "mehrspaltig drucken");
    spaltentextbox = edit(this, "spaltentextbox");
    zeilentextbox = edit(this, "zeilentextbox");
    spaltenleertextbox = edit(this, "spaltenleertextbox");
    heftrandtextbox = edit(this, "heftrandtextbox");
    int r = 0;
    g->addWidget(label(this, "Drucker:"), r, 0);
    g->addWidget(Druckercombo, r++, 1, 1, 2);
    g->addWidget(label(this, "Schrift:"), r, 0);
    g->addWidget(schriftcombo, r++, 1, 1, 2);
    g->addWidget(label(this, QString::fromUtf8("Anzeige-Schriftgröße:")), r, 0);
    g->addWidget(anzeigeschriftgroessetextbox, r++, 1);
    g->addWidget(label(this, QString::fromUtf8("Drucker-Schriftgröße:")), r, 0);
    g->addWidget(druckerschriftgroessetextbox, r++, 1);
    g->addWidget(Check9, r++, 0, 1, 3);
    g->addWidget(label(this, "Spalten pro Seite:"), r, 0);
    g->addWidget(spaltentextbox, r++, 1);
    g->addWidget(label(this, "Zeilen pro Seite:"), r, 0);
    g->addWidget(zeilentextbox, r++, 1);
    g->addWidget(label(this, "zwischen d. Spalten:"), r, 0);
    g->addWidget(spaltenleertextbox, r, 1);
    g->addWidget(label(this, "Zeichen"), r++, 2);
    g->addWidget(label(this, "Heftrand links :"), r, 0);
    g->addWidget(heftrandtextbox, r, 1);
    g->addWidget(label(this, "Zeichen"), r++, 2);
    seitenansicht = button(this, "seitenansicht", "Seitenansicht");
    g->addWidget(seitenansicht, r++, 0);
    Label15 = make<QLabel>(this, "Label15");
    Label15->setWordWrap(true);
    g->addWidget(Label15, r++, 0, 1, 3);
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
}

// Printer and font of every job.
PrintJob PrintTab::job_settings() const {
    PrintJob job;
    // A printer that is not (or no longer) installed: the default one prints.
    const QString name = to_q(settings_.printer_name);
    if (printers_.installed().contains(name))
        job.printer = name;
    job.font = to_q(settings_.font_name);
    job.font_size = effective_size(settings_.printer_font_size, SizeBox::printer_font_size);
    return job;
}

// What "Drucken" sends, one entry per print job: the single-column print is
// one job, the multi-column print one job per page. Several printouts chosen
// together print each from a new sheet (single column, all in one job) or
// from a new column. Values loaded from the settings file pass the same 0
// rule as the boxes. False with the reason when the size boxes ask for an
// absurd amount of paper or a chosen printout cannot be read.
bool PrintTab::print_jobs(std::vector<PrintJob>& jobs, std::size_t& printouts,
                          QString& reason) const {
    jobs.clear();
    std::vector<std::vector<std::string>> chosen;
    if (chosen_printouts && !chosen_printouts(chosen, reason))
        return false;
    if (chosen.size() < 2) {
        chosen.clear();
        if (!shown_lines_.empty())
            chosen.push_back(shown_lines_);
    }
    printouts = chosen.size();
    if (chosen.empty())
        return true;

    const int margin = effective_size(settings_.binding_margin, SizeBox::margin);
    const ColumnLayout layout{effective_size(settings_.print_columns, SizeBox::columns),
                              effective_size(settings_.print_lines, SizeBox::lines),
                              effective_size(settings_.column_gap, SizeBox::gap), margin};
    const bool multi = settings_.print_multicolumn >= 1;
    std::vector<std::string> entries;
    std::uint64_t size = 0;
    if (multi) {
        entries = each_from_a_new_column(chosen, layout.lines);
        size = multi_column_size(entries.size(), layout);
    } else {
        for (const auto& p : chosen) size += single_column_size(p, margin);
    }
    if (size > kMaxPrintChars) {
        reason = QString::fromUtf8(
            "Mit diesen Einstellungen würde der Ausdruck viel zu groß. Bitte weniger Spalten, "
            "Zeilen oder Leerzeichen einstellen.");
        return false;
    }
    const PrintJob job = job_settings();
    auto add_job = [&](const PrintPage& page) {
        jobs.push_back(job);
        jobs.back().lines = to_q_lines(page);
    };
    if (!multi) {
        for (const auto& p : chosen) add_job(single_column_lines(p, margin));
        return true;
    }
    for (const PrintPage& page : multi_column_pages(entries, layout)) {
        add_job(page);
        jobs.back().one_sheet = true;
    }
    return true;
}

QString PrintTab::sheet_fit_note(const std::vector<PrintJob>& jobs) const {
    if (jobs.empty() || !jobs.front().one_sheet)
        return {};
    const int lines = effective_size(settings_.print_lines, SizeBox::lines);
    const int fit = printers_.lines_per_sheet(jobs.front());
    if (fit <= 0 || lines <= fit)
        return {};
    return QString::fromUtf8(
               "%1 Zeilen pro Seite passen in Schriftgröße %2 nicht auf ein Blatt (nur %3): "
               "jede Seite wird kleiner gedruckt, damit sie auf ein Blatt passt.")
        .arg(lines)
        .arg(jobs.front().font_size)
        .arg(fit);
}

void PrintTab::fill_printer_list() {
    fill_quietly(Druckercombo, printers_.installed());
    if (!select_entry(Druckercombo, to_q(settings_.printer_name)))
        select_entry(Druckercombo, printers_.default_printer());
}

void PrintTab::fill_font_list() {
    // Fixed-pitch fonts first, and in bold: only they keep the receipt's columns straight.
    QStringList fixed, proportional;
    for (const QString& family : printers_.font_families())
        (printers_.fixed_pitch(family) ? fixed : proportional).push_back(family);
    fill_quietly(schriftcombo, fixed + proportional);
    QFont bold = schriftcombo->font();
    bold.setBold(true);
    for (int i = 0; i < fixed.size(); ++i) schriftcombo->setItemData(i, bold, Qt::FontRole);
    if (select_entry(schriftcombo, to_q(settings_.font_name)))
        return;
    // The saved font is not installed (the first-start settings name none, old
    // ones Windows fonts): an installed fixed-pitch one takes its place, for
    // the display and the print alike. Without any, the choice stays empty.
    const QString preferred = QStringLiteral("DejaVu Sans Mono");
    const QString fallback = fixed.contains(preferred) ? preferred : fixed.value(0);
    if (!fallback.isEmpty())
        select_entry(schriftcombo, fallback);
}

void PrintTab::printer_changed() {
    settings_.printer_name = from_q(Druckercombo->currentText());
}

void PrintTab::font_changed() {
    settings_.font_name = from_q(schriftcombo->currentText());
    settings_.display_font_size =
        box_value(anzeigeschriftgroessetextbox, SizeBox::display_font_size);
    apply_display_font();
}

void PrintTab::apply_display_font() {
    QFont font = List1->font();
    const QString family = to_q(settings_.font_name);
    // A name that is no installed font leaves the family as it is.
    if (!family.isEmpty() && printers_.font_families().contains(family, Qt::CaseInsensitive))
        font.setFamily(family);
    font.setPointSize(effective_size(settings_.display_font_size, SizeBox::display_font_size));
    List1->setFont(font);
}

void PrintTab::Check9_Click() {
    const bool on = tick_state(Check9) == 1;
    settings_.print_multicolumn = on ? 1 : 0;
    const QColor base =
        (on ? *anzeigeschriftgroessetextbox : read_only_box_).palette().color(QPalette::Base);
    for (QLineEdit* box : {spaltentextbox, zeilentextbox, spaltenleertextbox}) {
        box->setEnabled(on);
        set_base_colour(box, base);
    }
    heftrandtextbox->setEnabled(true);
}

void PrintTab::say(const QString& text) const {
    if (tell)
        tell(text);
}

void PrintTab::Druckbutton_Click() {
    std::vector<PrintJob> jobs;
    std::size_t printouts = 0;
    QString reason;
    if (!print_jobs(jobs, printouts, reason)) {
        dialogs_.error("VELKO", reason);
        return;
    }
    if (jobs.empty()) {
        say(QString::fromUtf8("Nichts gedruckt: es wird kein Ausdruck angezeigt."));
        return;
    }
    // Multi-column pages are a job each; single-column printouts chosen
    // together are one.
    const bool together = !jobs.front().one_sheet && jobs.size() > 1;
    std::vector<std::vector<PrintJob>> sends;
    if (together)
        sends.push_back(jobs);
    else
        for (const PrintJob& job : jobs) sends.push_back({job});
    for (const std::vector<PrintJob>& send : sends) {
        QString error;
        const bool sent = send.size() == 1 ? printers_.print(send.front(), &error)
                                           : printers_.print_together(send, &error);
        if (!sent) {
            // The pages after a failed one would fail as well: one message, then stop.
            say(QString::fromUtf8("Drucken fehlgeschlagen: %1").arg(error));
            dialogs_.error(
                "VELKO",
                QString::fromUtf8("Der Ausdruck konnte nicht gedruckt werden.\n%1").arg(error));
            return;
        }
    }
    const QString printer =
        jobs.front().printer.isEmpty() ? printers_.default_printer() : jobs.front().printer;
    QString text = QString::fromUtf8("An den Drucker \"%1\" geschickt").arg(printer);
    if (printouts > 1 && together)
        text += QString::fromUtf8(": %1 Ausdrucke in einem Auftrag").arg(printouts);
    else if (printouts > 1)
        text += QString::fromUtf8(": %1 Ausdrucke auf %2 Seiten").arg(printouts).arg(jobs.size());
    else if (jobs.size() > 1)
        text += QString::fromUtf8(": %1 Seiten").arg(jobs.size());
    const QString fit = sheet_fit_note(jobs);
    say(text + (fit.isEmpty() ? QString() : QString::fromUtf8(". ") + fit));
}

void PrintTab::seitenansicht_Click() {
    std::vector<PrintJob> jobs;
    std::size_t printouts = 0;
    QString reason;
    if (!print_jobs(jobs, printouts, reason)) {
        dialogs_.error("VELKO", reason);
        return;
    }
    if (jobs.empty()) {
        dialogs_.info("VELKO", QString::fromUtf8("Es wird kein Ausdruck angezeigt."));
        return;
    }
    auto save_pdf = [this, &jobs] {
        QString file = dialogs_.save_file("Als PDF speichern",
                                          QString::fromStdString(start_folder_), "Ausdruck.pdf");
        if (file.isEmpty())
            return;
        if (!file.endsWith(".pdf", Qt::CaseInsensitive))
            file += ".pdf";
        QString error;
        if (!printers_.save_pdf(jobs, file, &error)) {
            say(QString::fromUtf8("PDF-Datei nicht gespeichert: %1").arg(error));
            dialogs_.error(
                "VELKO",
                QString::fromUtf8("Die PDF-Datei konnte nicht gespeichert werden.\n%1").arg(error));
            return;
        }
        // The dialog may have been left in another folder than the one it began in.
        const QString where = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
        say(QString::fromUtf8("Als PDF gespeichert: %1").arg(where));
        dialogs_.info("VELKO",
                      QString::fromUtf8("Die PDF-Datei wurde gespeichert:\n%1").arg(where));
    };
    if (const QString fit = sheet_fit_note(jobs); !fit.isEmpty())
        say(fit);
    QString error;
    if (!printers_.preview(jobs, save_pdf, &error))
        dialogs_.error(
            "VELKO",
            QString::fromUtf8("Die Seitenansicht kann nicht gezeigt werden.\n%1").arg(error));
}

void PrintTab::connect_events() {
    connect(seitenansicht, &QPushButton::clicked, this, [this] { seitenansicht_Click(); });
    connect(Druckercombo, &QComboBox::currentTextChanged, this, [this] { printer_changed(); });
    connect(Druckercombo, &QComboBox::activated, this, [this] { printer_changed(); });
    connect(schriftcombo, &QComboBox::currentTextChanged, this, [this] { font_changed(); });
    connect(schriftcombo, &QComboBox::activated, this, [this] { font_changed(); });
    connect(Check9, &QCheckBox::stateChanged, this, [this] { Check9_Click(); });

    // The boxes take their value when the user leaves them; their text stays as typed.
    const std::pair<QLineEdit*, std::pair<std::int16_t*, SizeBox>> boxes[] = {
        {druckerschriftgroessetextbox, {&settings_.printer_font_size, SizeBox::printer_font_size}},
        {spaltentextbox, {&settings_.print_columns, SizeBox::columns}},
        {zeilentextbox, {&settings_.print_lines, SizeBox::lines}},
        {spaltenleertextbox, {&settings_.column_gap, SizeBox::gap}},
        {heftrandtextbox, {&settings_.binding_margin, SizeBox::margin}},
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
