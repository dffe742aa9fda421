#pragma once
// VELKO's command line: --help, --version and --protokoll DATEI (or the
// environment variable VELKO_PROTOKOLL). Read before the window exists, so
// that --help works without a display.
#include <QString>
#include <QStringList>

namespace velko {

struct CommandLine {
    enum class Action { run, help, version, error } action = Action::run;
    QString text;         // what to print for help, version or error
    QString traffic_log;  // the traffic log's file; empty: none
};

// `args` as main gets them (the program's name first); `env_log` is the value
// of VELKO_PROTOKOLL (the option wins).
CommandLine parse_command_line(const QStringList& args, const QString& env_log);

}  // namespace velko
