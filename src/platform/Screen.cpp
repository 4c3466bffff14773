/*
 * Answers the size, work area and pixel ratio of the window system's primary screen. When there is
 * no screen it gives an empty size, an invalid rectangle and ratio 1.
 */
#include "Screen.h"

#include <QGuiApplication>
#include <QScreen>

QSize QtScreen::size() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

QRect QtScreen::workArea() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

double QtScreen::pixelRatio() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}
