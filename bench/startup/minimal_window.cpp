// The floor for the start-up bench: a Qt Widgets program that shows one empty
// window and waits, nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("bench_minimal_window");
    window.resize(800, 600);
    window.show();
    return app.exec();
}
