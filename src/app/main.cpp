// VELKO: fetches gaming machines' printouts over a serial port, keeps, shows and prints them.
#include <QApplication>
#include <QDateTime>
#include <QScreen>
#include <QStyle>
#include <cstdio>
#include <memory>

#include "app/archive_check_command.h"
#include "app/archive_export_command.h"
#include "app/command_line.h"
#include "app/form1.h"
#include "app/german_dialogs.h"
#include "app/work_folder.h"
#include "platform/dialog_log.h"
#include "platform/file_writer.h"
#include "platform/qt_clock.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_printers.h"
#include "platform/qt_text.h"
#include "platform/runtime_dir.h"
#include "platform/user_folder.h"
#include "serial/system_ports.h"
#include "serial/traffic_file.h"
#include "serial/traffic_log.h"

int main(int argc, char** argv) {
    // Read first: --help and --version need no display.
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const velko::CommandLine cmd =
        velko::parse_command_line(args, qEnvironmentVariable("VELKO_PROTOKOLL"));
    switch (cmd.action) {
        case velko::CommandLine::Action::help:
        case velko::CommandLine::Action::version:
            std::fputs(cmd.text.toLocal8Bit().constData(), stdout);
            return 0;
        case velko::CommandLine::Action::error:
            std::fputs(cmd.text.toLocal8Bit().constData(), stderr);
            return 2;
        case velko::CommandLine::Action::check_archive:
            return velko::check_archive_command(cmd.check_folder, stdout, stderr);
        case velko::CommandLine::Action::export_period: {
            // No window: the PDF is drawn without a display.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            velko::ensure_runtime_dir();
            QApplication app(argc, argv);
            return velko::export_command(cmd.export_period, cmd.export_target, cmd.work_folder,
                                         stdout, stderr);
        }
        case velko::CommandLine::Action::run:
            break;
    }

    velko::ensure_runtime_dir();
    QApplication app(argc, argv);
    // Lower case: Qt looks for the shipped files in .../share/<name>.
    app.setApplicationName("velko");
    app.setDesktopFileName("velko");
    velko::load_german_qt_texts(app);
    velko::QtClock clock;
    const std::unique_ptr<velko::SerialPort> serial = velko::make_serial_port();
    const std::unique_ptr<velko::PortLocator> ports = velko::make_port_locator();
    velko::QtPrinters printers;
    velko::QtDialogs shown_dialogs;
    // A test of the program reads its dialogs from a file (see dialog_log.h).
    const QString dialog_log = qEnvironmentVariable("VELKO_DIALOG_LOG");
    velko::DialogLog logged_dialogs(dialog_log, qEnvironmentVariable("VELKO_DIALOG_FILE"));
    velko::Dialogs& dialogs =
        dialog_log.isEmpty() ? static_cast<velko::Dialogs&>(shown_dialogs) : logged_dialogs;
    velko::DiskFileWriter files;

    // Before the window loads: start-up takes the current folder as its own.
    QString folder_notice;
    if (cmd.user_folder || !cmd.work_folder.isEmpty()) {
        const velko::WorkFolderStart folder =
            velko::enter_work_folder(cmd.user_folder ? velko::user_work_folder() : cmd.work_folder,
                                     velko::shipped_files_folder(), files);
        if (!folder.notice.isEmpty())
            std::fprintf(stderr, "velko: %s\n", folder.notice.toLocal8Bit().constData());
        if (!folder.entered) {
            dialogs.error("VELKO", folder.notice);
            return 1;
        }
        folder_notice = folder.notice;
    }
    velko::Platform platform{
        clock,
        *serial,
        *ports,
        printers,
        dialogs,
        files,
        [] { QCoreApplication::exit(0); },
        [] { return QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss").toStdString(); }};
    // The screen without its taskbar, less a title bar and a frame: before
    // the window is first shown their true size is not known.
    platform.work_area = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return QSize();
        const int title =
            std::max(32, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
        return screen->availableGeometry().size() - QSize(16, title + 8);
    };
    velko::Form1 form(platform);
    shown_dialogs.set_parent(&form);

    // Only where the user names it; a log that fails is reported once and
    // goes off, the program goes on.
    std::unique_ptr<velko::TrafficFile> log_file;
    std::unique_ptr<velko::TrafficLog> traffic;
    if (!cmd.traffic_log.isEmpty()) {
        log_file = std::make_unique<velko::TrafficFile>(velko::path_from_q(cmd.traffic_log));
        traffic = std::make_unique<velko::TrafficLog>(
            *log_file, [] { return QDateTime::currentMSecsSinceEpoch(); });
        traffic->on_failure = [&form](const std::string& message) {
            const QString text = velko::to_q(message);
            std::fprintf(stderr, "velko: %s\n", text.toLocal8Bit().constData());
            form.show_message(text);
        };
        traffic->start();
        if (traffic->active())
            form.MSComm1().set_traffic_log(traffic.get());
    }

    form.Form_Load();
    if (!folder_notice.isEmpty())
        form.show_message(folder_notice);
    // A test of the program has nobody to press a button: VELKO_PRESS names
    // the one pressed once the window is up, only together with the dialog log.
    if (!dialog_log.isEmpty())
        velko::press_when_up(form, qEnvironmentVariable("VELKO_PRESS"));
    const int result = app.exec();
    form.MSComm1().set_traffic_log(nullptr);
    return result;
}
