#pragma once
// VELKO's command line: --help, --version, --protokoll DATEI (or the
// environment variable VELKO_PROTOKOLL) and the working folder (--ordner
// ORDNER, --benutzerordner; without them the current folder), and
// --archiv-pruefen [ORDNER], which checks an archive and ends. Read before
// the window exists, so that these work without a display.
#include <QString>
#include <QStringList>

namespace velko {

struct CommandLine {
    enum class Action {
        run,
        help,
        version,
        error,
        check_archive,
        export_period
    } action = Action::run;
    QString text;              // what to print for help, version or error
    QString traffic_log;       // the traffic log's file; empty: none
    QString work_folder;       // --ordner; empty: not given
    bool user_folder = false;  // --benutzerordner: the user's own VELKO folder
    QString check_folder;      // --archiv-pruefen [ORDNER]: the folder to check
    QString export_period;     // --export ZEITRAUM ZIELORDNER
    QString export_target;
};

// `args` as main gets them (the program's name first); `env_log` is the value
// of VELKO_PROTOKOLL (the option wins).
CommandLine parse_command_line(const QStringList& args, const QString& env_log);

}  // namespace velko
