#pragma once

#include <QObject>

// Holds off the desktop's screensaver and screen blanking while a show runs, through the
// freedesktop.org ScreenSaver service on the session bus. Where no such service answers it
// silently does nothing. Calls are asynchronous: nothing waits for the bus.
class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ScreenSaverInhibitor() override;

    void inhibit();
    void release();
    bool held() const { return wanted_; }

private:
    void uninhibit(uint cookie);

    bool wanted_ = false;
    bool asking_ = false;
    uint cookie_ = 0;
    bool haveCookie_ = false;
};
