// The bare window with one line of text: the first text laid out builds the font database,
// which every window showing text pays for and the bare window does not.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("label"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Current slideshow")));
    // Fill the screen as the program's window does where no window manager maximises it
    // (the benchmark's virtual screen has none): a first painting of the whole screen.
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    return QApplication::exec();
}
