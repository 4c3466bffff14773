#pragma once

#include <QGuiApplication>

// Shows the busy pointer while it lives and restores the normal one on every way out.
class BusyPointer {
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    // The normal pointer while it lives, for a message shown during the busy stretch.
    class Paused {
    public:
        Paused() { QGuiApplication::restoreOverrideCursor(); }
        ~Paused() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;
    };
};
