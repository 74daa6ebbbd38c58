// The floor for start-up: a Qt Widgets program that shows an empty main window
// and quits from a zero-delay timer, as the program's smoke test does.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1160, 720);
    window.show();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
