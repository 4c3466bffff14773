// A bare Qt window, maximised like the program's main window: the yardstick for start-up.
#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    // Fill the screen as the program's window does where no window manager maximises it
    // (the benchmark's virtual screen has none): a first painting of the whole screen.
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    return QApplication::exec();
}
