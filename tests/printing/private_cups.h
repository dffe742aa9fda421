#pragma once
// A CUPS server of the test's own: configuration, socket, spool, cache and
// logs in a temporary folder, reached through CUPS_SERVER, with the cups-pdf
// printer "PDF" on it alone (never a default). The machine's own print server
// and default printer are not touched; the server is ended by its process id.
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace velko::test {

class PrivateCups {
  public:
    PrivateCups() = default;
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;
    ~PrivateCups() { stop(); }

    // Starts cupsd, adds the printer and points CUPS_SERVER at it; false with
    // the reason when that cannot be done here.
    bool start(QString* error);
    void stop();

    QString socket() const { return dir_.filePath("cups.sock"); }
    // The number of this server's first job. cups-pdf names its files after
    // the job, into a folder that every server on the machine shares; a
    // number far from any other server's tells this server's files apart.
    int first_job() const { return first_job_; }

  private:
    bool write_configuration(QString* error);
    bool wait_until_running();
    QString log_tail() const;

    QTemporaryDir dir_{QDir::tempPath() + "/velko-cups-XXXXXX"};
    QProcess cupsd_;
    int first_job_ = 0;
    QByteArray old_server_;
    bool had_server_ = false;
    bool server_set_ = false;
    bool running_ = false;
};

}  // namespace velko::test
