#pragma once

#include <QRect>
#include <QSize>

// The screen the program runs on: its size and the desktop work area, in pixels.
class Screen {
public:
    virtual ~Screen() = default;
    virtual QSize size() const = 0;
    // The desktop less panels; an invalid rectangle when the system cannot tell.
    virtual QRect workArea() const = 0;
};

// The primary screen as the window system reports it.
class QtScreen final : public Screen {
public:
    QSize size() const override;
    QRect workArea() const override;
};
