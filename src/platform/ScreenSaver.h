#pragma once

// Holds off the desktop's screensaver and screen blanking while a show runs.
class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;

    // Holds the screensaver off until release(); asking again while held does nothing.
    virtual void inhibit() = 0;
    // Lets the screensaver run again; does nothing when it is not held.
    virtual void release() = 0;
    // Whether the screensaver is wanted off (inhibit() called and not yet released).
    virtual bool held() const = 0;
};
