#pragma once

#include "ScreenSaver.h"

#include <QObject>

// The screensaver held off through the freedesktop.org ScreenSaver service on the session
// bus. Where no such service answers it silently does nothing. Calls are asynchronous:
// nothing waits for the bus.
class DBusScreenSaver final : public QObject, public ScreenSaver {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DBusScreenSaver() override;

    void inhibit() override;
    void release() override;
    bool held() const override { return wanted_; }

private:
    void uninhibit(uint cookie);

    bool wanted_ = false;
    bool asking_ = false;
    uint cookie_ = 0;
    bool haveCookie_ = false;
};
