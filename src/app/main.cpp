// VELKO: fetches gaming machines' printouts over a serial port, keeps, shows and prints them.
#include <QApplication>
#include <QDateTime>

#include "app/form1.h"
#include "app/german_dialogs.h"
#include "platform/file_writer.h"
#include "platform/qt_clock.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_printers.h"
#include "serial/qt_port_locator.h"
#include "serial/qt_serial_port.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("VELKO");
    velko::load_german_qt_texts(app);
    velko::QtClock clock;
    velko::QtSerialPort serial;
    velko::QtPortLocator ports;
    velko::QtPrinters printers;
    velko::QtDialogs dialogs;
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
    dialogs.set_parent(&form);
    form.Form_Load();
    return app.exec();
}
