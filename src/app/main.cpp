// VELKO: fetches gaming machines' printouts over a serial port, keeps, shows and prints them.
#include <QApplication>
#include <QDateTime>

#include "app/form1.h"
#include "platform/dialog_log.h"
#include "platform/file_writer.h"
#include "platform/qt_clock.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_printers.h"
#include "serial/qt_port_locator.h"
#include "serial/qt_serial_port.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("VELKO");
    velko::QtClock clock;
    velko::QtSerialPort serial;
    velko::QtPortLocator ports;
    velko::QtPrinters printers;
    velko::QtDialogs shown_dialogs;
    // A test of the program reads its dialogs from a file (see dialog_log.h).
    const QString dialog_log = qEnvironmentVariable("VELKO_DIALOG_LOG");
    velko::DialogLog logged_dialogs(dialog_log);
    velko::Dialogs& dialogs =
        dialog_log.isEmpty() ? static_cast<velko::Dialogs&>(shown_dialogs) : logged_dialogs;
    velko::DiskFileWriter files;
    velko::Platform platform{
        clock,
        serial,
        ports,
        printers,
        dialogs,
        files,
        [] { QCoreApplication::exit(0); },
        [] { return QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss").toStdString(); }};
    velko::Form1 form(platform);
    shown_dialogs.set_parent(&form);
    form.Form_Load();
    return app.exec();
}
