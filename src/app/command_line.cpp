/*
 * Turns the program's arguments into one CommandLine that says which action to take, with its text
 * or folders, before any window exists. Qt's QCommandLineParser reads the arguments; Qt's own
 * application options are declared to it hidden, so they pass without counting as unknown. The
 * results are then checked in a fixed order: a parse error, help, version, export, archive check,
 * and last the normal run, whose folder and log options are tested only there. Each error text
 * names the problem in German and points to --help.
 */
#include "app/command_line.h"

#include "app/version.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace velko {

namespace {

// Options Qt's own application object takes; they must not count as unknown.
const char* const kQtOptions[] = {"platform",     "display",  "style",
                                  "stylesheet",   "geometry", "qwindowgeometry",
                                  "qwindowtitle", "reverse",  "session"};
// Of the Qt options listed above, only "reverse" takes no value; each of the others is declared
// below with the value name "WERT", so the parser consumes its argument.
const char* const kQtFlags[] = {"reverse"};

// Compares by exact name against the flag list; an option missing from kQtFlags is treated as one
// that takes a value.
bool is_flag(const QString& name) {
    for (const char* f : kQtFlags)
        if (name == QLatin1String(f))
            return true;
    return false;
}

// Qt's parser speaks English; its two messages about values in German, and
// anything else it might say as it stands.
QString german_error(const QString& qt_text) {
    // The patterns are built once, at the first call; a Qt text that matches neither is returned
    // in English as it stands.
    static const QRegularExpression missing("^Missing value after '(.+)'\\.$");
    static const QRegularExpression unexpected("^Unexpected value after '(.+)'\\.$");
    // The quoted option name from Qt's text is moved unchanged into the German sentence, so the
    // name appears in the error exactly as Qt quoted it.
    if (const auto m = missing.match(qt_text); m.hasMatch())
        return QString::fromUtf8("nach „%1“ fehlt ein Wert.").arg(m.captured(1));
    if (const auto m = unexpected.match(qt_text); m.hasMatch())
        return QString::fromUtf8("„%1“ nimmt keinen Wert.").arg(m.captured(1));
    return qt_text;
}

}  // namespace

// Help and version win over everything after them, and --export wins over --archiv-pruefen, so a
// line that names several of them gets the first in that order.
CommandLine parse_command_line(const QStringList& args, const QString& env_log) {
    QCommandLineParser p;
    p.setApplicationDescription(QString::fromUtf8(
        "VELKO holt die Ausdrucke von Spielautomaten über die serielle Schnittstelle, "
        "speichert, zeigt und druckt sie.\n"
        "Umgebungsvariablen: VELKO_COM1 … VELKO_COM8 nennen die Gerätedatei für COM 1 … 8; "
        "VELKO_PROTOKOLL wie --protokoll; VELKO_DATEN nennt den Ordner der mitgelieferten "
        "Dateien.\n"
        "Ohne --ordner und --benutzerordner arbeitet VELKO im aktuellen Ordner."));
    // With this mode a single dash starts a long option too, so "-ordner X" reads like "--ordner
    // X", and Qt's single-dash options such as "-platform" are accepted.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, QString::fromUtf8("Zeigt diese Hilfe."));
    const QCommandLineOption version({"v", "version"}, QString::fromUtf8("Zeigt die Version."));
    const QCommandLineOption log(
        "protokoll",
        QString::fromUtf8("Schreibt jedes Byte der seriellen Schnittstelle in beide Richtungen "
                          "mit Zeit in ms, Hex und Text in DATEI (angehängt, höchstens 10 MB, "
                          "dann eine Vorgängerdatei DATEI.1). Eine Datei, die kein "
                          "Verkehrsprotokoll von VELKO ist, wird nie verändert."),
        "DATEI");
    const QCommandLineOption folder(
        "ordner",
        QString::fromUtf8("Arbeitet in ORDNER: Ausdrucke, Einstellungen und Hilfeseiten liegen "
                          "dort. Ein fehlender Ordner wird angelegt, fehlende mitgelieferte "
                          "Dateien werden hineinkopiert."),
        "ORDNER");
    const QCommandLineOption user_folder(
        "benutzerordner",
        QString::fromUtf8("Arbeitet im eigenen Ordner des Benutzers: VELKO im Dokumente-Ordner, "
                          "sonst ~/VELKO (so startet das Men\u00FC VELKO)."));
    const QCommandLineOption check(
        "archiv-pruefen",
        QString::fromUtf8("Prüft das Archiv in ORDNER (ohne ORDNER: der Ordner von --ordner, "
                          "sonst der aktuelle) gegen sein Journal velko-journal.csv, schreibt den "
                          "Bericht auf die Standardausgabe und endet: 0, wenn alles in Ordnung "
                          "ist, 1 bei Abweichungen, 2, wenn nicht geprüft werden konnte. "
                          "Verändert nichts im Ordner."));
    const QCommandLineOption export_option(
        "export",
        QString::fromUtf8("Schreibt die Ausdrucke von ZEITRAUM (2026-11: ein Monat, 2026-Q4: ein "
                          "Quartal, 2026: ein Jahr) aus dem Archiv (--ordner, sonst dem aktuellen "
                          "Ordner) nach ZIELORDNER: ausdrucke.csv, jeden Ausdruck lesbar und im "
                          "Original, die Übersicht als PDF. Schreibt nur in einen leeren Ordner "
                          "oder über einen früheren Export. Endet mit 0, wenn alles geschrieben "
                          "ist."),
        "ZEITRAUM");
    // One positional argument serves both modes: the folder to check with --archiv-pruefen, the
    // target folder with --export.
    p.addPositionalArgument(
        "ORDNER",
        QString::fromUtf8("Mit --archiv-pruefen: der zu prüfende Ordner; mit --export: "
                          "der Zielordner."),
        "[ORDNER]");
    p.addOption(help);
    p.addOption(version);
    p.addOption(check);
    p.addOption(export_option);
    p.addOption(log);
    p.addOption(folder);
    p.addOption(user_folder);
    // The Qt options are hidden from the help text but still known to the parser, which would
    // otherwise reject them as unknown.
    for (const char* name : kQtOptions) {
        QCommandLineOption qt(QString::fromLatin1(name));
        if (!is_flag(qt.names().first()))
            qt.setValueName("WERT");
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        p.addOption(qt);
    }

    CommandLine out;
    if (!p.parse(args)) {
        out.action = CommandLine::Action::error;
        // An unknown option is reported with one dash for a one-letter name and two otherwise, so
        // "x" becomes "-x" and "ordnr" becomes "--ordnr".
        const QStringList unknown = p.unknownOptionNames();
        const QString what =
            unknown.isEmpty()
                ? german_error(p.errorText())
                : QString::fromUtf8("unbekannte Option „%1“.")
                      .arg((unknown.first().size() == 1 ? "-" : "--") + unknown.first());
        out.text = QString::fromUtf8("velko: %1\nvelko --help zeigt, was es gibt.\n").arg(what);
        return out;
    }
    if (p.isSet(help)) {
        out.action = CommandLine::Action::help;
        QString text = p.helpText();
        // Qt's usage line names the program by its path.
        const qsizetype end = text.indexOf('\n');
        out.text =
            "Aufruf: velko [Optionen]\n       velko --archiv-pruefen [ORDNER]\n"
            "       velko --export ZEITRAUM ZIELORDNER [--ordner ARCHIV]" +
            text.mid(end);
        // Only the two section headings are translated; Qt's other words in the help stay as they
        // are.
        out.text.replace("\nOptions:\n", "\nOptionen:\n");
        out.text.replace("\nArguments:\n", "\nArgumente:\n");
        return out;
    }
    if (p.isSet(version)) {
        out.action = CommandLine::Action::version;
        out.text = QString("VELKO Version %1 Freeware\n").arg(kVersion);
        return out;
    }
    // An export needs exactly one positional argument as its target and refuses --archiv-pruefen
    // and --benutzerordner; --ordner is optional, and an empty value is passed on as it is.
    if (p.isSet(export_option)) {
        const QStringList rest = p.positionalArguments();
        if (rest.size() != 1 || p.isSet(check) || p.isSet(user_folder)) {
            out.action = CommandLine::Action::error;
            out.text = QString::fromUtf8(
                "velko: --export braucht einen Zeitraum und einen Zielordner: "
                "velko --export 2026-11 ZIELORDNER [--ordner ARCHIV].\n"
                "velko --help zeigt, was es gibt.\n");
            return out;
        }
        out.action = CommandLine::Action::export_period;
        out.export_period = p.value(export_option);
        out.export_target = rest.first();
        // The export returns before the traffic log is read, so neither --protokoll nor
        // VELKO_PROTOKOLL has any effect on it.
        out.work_folder = p.value(folder);
        return out;
    }
    if (p.isSet(check)) {
        const QStringList rest = p.positionalArguments();
        // The folder to check comes either as the positional argument or from --ordner, never
        // both; with neither, check_folder stays empty.
        if (rest.size() > 1 || (rest.size() == 1 && p.isSet(folder)) || p.isSet(user_folder)) {
            out.action = CommandLine::Action::error;
            out.text = QString::fromUtf8(
                "velko: --archiv-pruefen prüft einen Ordner: ORDNER oder --ordner ORDNER.\n"
                "velko --help zeigt, was es gibt.\n");
            return out;
        }
        out.action = CommandLine::Action::check_archive;
        out.check_folder = !rest.isEmpty() ? rest.first() : p.value(folder);
        return out;
    }
    // In a normal run no positional argument is allowed; the first one is named in the error.
    if (!p.positionalArguments().isEmpty()) {
        out.action = CommandLine::Action::error;
        out.text = QString::fromUtf8(
                       "velko: unerwartetes Argument „%1“.\nvelko --help zeigt, "
                       "was es gibt.\n")
                       .arg(p.positionalArguments().first());
        return out;
    }
    if (p.isSet(folder) && p.isSet(user_folder)) {
        out.action = CommandLine::Action::error;
        out.text = QString::fromUtf8(
            "velko: --ordner und --benutzerordner schlie\u00DFen einander aus.\n"
            "velko --help zeigt, was es gibt.\n");
        return out;
    }
    // An empty --ordner value is rejected only here; --export and --archiv-pruefen accept it.
    if (p.isSet(folder) && p.value(folder).isEmpty()) {
        out.action = CommandLine::Action::error;
        out.text = QString::fromUtf8(
            "velko: --ordner braucht einen Ordner.\nvelko --help zeigt, was es gibt.\n");
        return out;
    }
    out.work_folder = p.value(folder);
    out.user_folder = p.isSet(user_folder);
    // The option beats the environment value; with neither, traffic_log stays empty.
    out.traffic_log = p.isSet(log) ? p.value(log) : env_log;
    return out;
}

}  // namespace velko
