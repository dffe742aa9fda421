// VELKO's command line.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace velko {
namespace {

using Action = CommandLine::Action;

// Each case prepends a program path, runs parse_command_line and checks the action, the log file
// and one fragment of the printed text; an empty fragment is contained in any text, so it checks
// nothing.
TEST(CommandLineTest, OptionsAndTheirAnswers) {
    struct Case {
        QStringList args;
        // Stands for the environment's log path, passed in directly; the fifth case shows that the
        // option wins when both are given.
        QString env;
        Action action;
        QString log;       // for run
        const char* says;  // part of the text printed
    } cases[] = {
        {{}, "", Action::run, "", ""},
        {{"--protokoll", "/tmp/v.log"}, "", Action::run, "/tmp/v.log", ""},
        {{"--protokoll=/tmp/v.log"}, "", Action::run, "/tmp/v.log", ""},
        {{}, "/tmp/env.log", Action::run, "/tmp/env.log", ""},
        {{"--protokoll", "/tmp/opt.log"}, "/tmp/env.log", Action::run, "/tmp/opt.log", ""},
        {{"-platform", "offscreen"}, "", Action::run, "", ""},  // Qt's own
        {{"--help"}, "", Action::help, "", "--protokoll <DATEI>"},
        {{"-h"}, "", Action::help, "", "Aufruf: velko [Optionen]"},
        {{"--version"}, "", Action::version, "", "VELKO Version 28.02.05 Freeware"},
        {{"--frobnicate"}, "", Action::error, "", "unbekannte Option \u201E--frobnicate\u201C"},
        {{"--protokoll"}, "", Action::error, "", "velko --help"},
        {{"--protokoll"}, "", Action::error, "", "nach \u201E--protokoll\u201C fehlt ein Wert."},
        {{"--version=3"}, "", Action::error, "", "\u201E--version\u201C nimmt keinen Wert."},
        {{"datei.txt"}, "", Action::error, "", "unerwartetes Argument \u201Edatei.txt\u201C"},
    };
    for (const auto& c : cases) {
        // The first argument is the program path, which must not be taken for an option or an
        // unexpected argument.
        const CommandLine got = parse_command_line(QStringList{"/usr/bin/velko"} + c.args, c.env);
        // `what` names the failing case in every message.
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(got.action, c.action) << what;
        EXPECT_EQ(got.traffic_log, c.log) << what;
        EXPECT_TRUE(got.text.contains(QString::fromUtf8(c.says)))
            << what << ": " << got.text.toStdString();
    }
}

// --ordner and --benutzerordner choose the working folder; using both, or giving --ordner an empty
// or missing value, is an error.
TEST(CommandLineTest, TheWorkingFolder) {
    struct Case {
        QStringList args;
        Action action;
        QString folder;
        bool user_folder;
        const char* says;
    } cases[] = {
        {{}, Action::run, "", false, ""},
        {{"--ordner", "/srv/velko"}, Action::run, "/srv/velko", false, ""},
        {{"--ordner=Ausdrucke"}, Action::run, "Ausdrucke", false, ""},
        {{"--benutzerordner"}, Action::run, "", true, ""},
        {{"--benutzerordner", "--protokoll", "/tmp/v.log"}, Action::run, "", true, ""},
        {{"--ordner", "/a", "--benutzerordner"},
         Action::error,
         "",
         false,
         "--ordner und --benutzerordner schlie\u00DFen einander aus"},
        {{"--ordner="}, Action::error, "", false, "--ordner braucht einen Ordner"},
        {{"--ordner"}, Action::error, "", false, "velko --help"},
    };
    for (const auto& c : cases) {
        // The environment value is empty, so no log path can come from it in these cases.
        const CommandLine got = parse_command_line(QStringList{"velko"} + c.args, "");
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(got.action, c.action) << what;
        EXPECT_EQ(got.work_folder, c.folder) << what;
        EXPECT_EQ(got.user_folder, c.user_folder) << what;
        EXPECT_TRUE(got.text.contains(QString::fromUtf8(c.says)))
            << what << ": " << got.text.toStdString();
    }
    // The help text must name both folder options and the VELKO_DATEN variable.
    const QString help = parse_command_line({"velko", "--help"}, "").text;
    for (const char* part : {"--ordner <ORDNER>", "--benutzerordner", "VELKO_DATEN"})
        EXPECT_TRUE(help.contains(part)) << part;
}

// Help names the environment variables but neither Qt's own options, such as -platform (which the
// first test shows are still accepted), nor the program path it was started with.
TEST(CommandLineTest, HelpNamesTheEnvironmentAndHidesQtsOptions) {
    const CommandLine got = parse_command_line({"velko", "--help"}, "");
    EXPECT_TRUE(got.text.contains("VELKO_PROTOKOLL"));
    EXPECT_TRUE(got.text.contains("VELKO_COM1"));
    EXPECT_FALSE(got.text.contains("-platform"));
    EXPECT_FALSE(got.text.contains("/usr/bin")) << got.text.toStdString();
}

}  // namespace
}  // namespace velko
