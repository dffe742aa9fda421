/*
 * Runs a cupsd of the test's own. start() requires a temporary folder and root, writes the
 * configuration, starts cupsd in the foreground, polls lpstat until the scheduler answers, adds
 * the cups-pdf printer "PDF" with lpadmin, and only then points CUPS_SERVER at the socket, keeping
 * its earlier value. stop() restores or unsets CUPS_SERVER and ends cupsd, first with terminate
 * and then with kill. running_ and server_set_ let stop() be called after a partly finished start
 * and again from the destructor without repeating either step.
 */
#include "private_cups.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <chrono>
#include <thread>

namespace velko::test {
namespace {

// True only when the file opened and write reported no error; an empty text writes an empty file.
bool write_text(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

// Runs a CUPS command line tool; its output on failure.
bool run_tool(const QString& program, const QStringList& args, QString* output) {
    // Merged channels put error output into the same text as normal output. The wait lasts at most
    // 30 s. The output is read in every case, but success needs a finished process with a normal
    // exit and exit code 0.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool finished = p.waitForFinished(30000);
    *output = QString::fromLocal8Bit(p.readAll()).trimmed();
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

bool PrivateCups::write_configuration(QString* error) {
    const QDir d(dir_.path());
    // mkpath also creates missing parents, so "spool/tmp" creates the spool that RequestRoot names
    // as well.
    for (const char* sub : {"spool/tmp", "cache", "state", "log"})
        if (!d.mkpath(sub)) {
            *error = QString("cannot create %1").arg(d.filePath(sub));
            return false;
        }
    // Filters run as user lp: they must reach the spool below this folder.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ExeGroup | QFile::ExeOther);
    // The scheduler listens only on the socket in the temporary folder, announces nothing, has no
    // web interface, and allows every operation without authentication.
    const QString conf = QString(
                             "Listen %1\n"
                             "LogLevel warn\n"
                             "Browsing No\n"
                             "WebInterface No\n"
                             "DefaultAuthType None\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                             "    Allow all\n  </Limit>\n</Policy>\n")
                             .arg(socket());
    // Every path cupsd writes to lies inside the temporary folder.
    const QString files = QString(
                              "ServerRoot %1\n"
                              "RequestRoot %1/spool\n"
                              "TempDir %1/spool/tmp\n"
                              "CacheDir %1/cache\n"
                              "StateDir %1/state\n"
                              "ErrorLog %1/log/error_log\n"
                              "AccessLog %1/log/access_log\n"
                              "PageLog %1/log/page_log\n"
                              "FileDevice No\n")
                              .arg(dir_.path());
    // cupsd takes its next job number from the job cache.
    first_job_ = QRandomGenerator::global()->bounded(1000000, 1000000000);
    // bounded gives a number from 1,000,000 up to 999,999,999, which is written as the next job
    // id.
    const QString cache = QString("NextJobId %1\n").arg(first_job_);
    if (!write_text(d.filePath("cupsd.conf"), conf) ||
        !write_text(d.filePath("cups-files.conf"), files) ||
        !write_text(d.filePath("cache/job.cache"), cache)) {
        *error = "cannot write the configuration in " + dir_.path();
        return false;
    }
    return true;
}

bool PrivateCups::wait_until_running() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // If cupsd exits, the wait ends at once with false instead of running out the 20 s.
        if (cupsd_.state() == QProcess::NotRunning)
            return false;
        QString out;
        // The socket is checked first so lpstat is not run before cupsd has created it, and the
        // answer must match exactly.
        if (QFile::exists(socket()) && run_tool("lpstat", {"-h", socket(), "-r"}, &out) &&
            out == "scheduler is running")
            return true;
        // Waiting for another process to come up, not timing our own code.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

QString PrivateCups::log_tail() const {
    QFile log(dir_.filePath("log/error_log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(log.readAll()).right(600);
}

bool PrivateCups::start(QString* error) {
    if (!dir_.isValid()) {
        *error = "no temporary folder";
        return false;
    }
    // Checks the effective user id, so a setuid root process also passes.
    if (::geteuid() != 0) {
        *error = "cups-pdf runs only under a server started by root";
        return false;
    }
    if (!write_configuration(error))
        return false;
    cupsd_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cupsd_.setStandardOutputFile(QProcess::nullDevice());
    // -f keeps cupsd in the foreground, so QProcess holds the server's own process id. -c and -s
    // name the two files written above.
    cupsd_.start("cupsd",
                 {"-f", "-c", dir_.filePath("cupsd.conf"), "-s", dir_.filePath("cups-files.conf")});
    if (!cupsd_.waitForStarted(10000)) {
        *error = "cupsd does not start: " + cupsd_.errorString();
        return false;
    }
    // running_ is set before waiting, so that stop() on a failed wait ends the process that did
    // start.
    running_ = true;
    if (!wait_until_running()) {
        *error = "the private cupsd does not answer. " + log_tail();
        stop();
        return false;
    }
    QString out;
    if (!run_tool(
            "lpadmin",
            {"-h", socket(), "-p", "PDF", "-v", "cups-pdf:/", "-E", "-m",
             "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd", "-o", "pdftops-renderer-default=pdftocairo"},
            &out)) {
        *error = "lpadmin cannot add the printer PDF: " + out;
        stop();
        return false;
    }
    // Whether CUPS_SERVER was set is saved apart from its value, so stop() can tell an unset
    // variable from an empty one.
    had_server_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    old_server_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket().toLocal8Bit());
    server_set_ = true;
    return true;
}

void PrivateCups::stop() {
    if (!running_)
        return;
    running_ = false;
    if (server_set_) {
        server_set_ = false;
        if (had_server_)
            qputenv("CUPS_SERVER", old_server_);
        else
            qunsetenv("CUPS_SERVER");
    }
    cupsd_.terminate();  // SIGTERM to this process id only
    // Allows 15 s after terminate, then kills and waits up to 5 s more.
    if (!cupsd_.waitForFinished(15000)) {
        cupsd_.kill();
        cupsd_.waitForFinished(5000);
    }
}

}  // namespace velko::test
