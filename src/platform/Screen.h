#pragma once

#include <QRect>
#include <QSize>
#include <cmath>

// The screen the program runs on: its size and the desktop work area, in pixels.
class Screen {
public:
    virtual ~Screen() = default;
    virtual QSize size() const = 0;
    // The desktop less panels; an invalid rectangle when the system cannot tell.
    virtual QRect workArea() const = 0;
    // Device pixels per logical pixel (2 on a high-density screen shown at double size).
    virtual double pixelRatio() const { return 1.0; }
};

// The device pixels of an area logical pixels large at ratio: the size of a full-screen
// show's frames, which are composed at the screen's own density.
inline QSize DevicePixels(const QSize& logical, double ratio) {
    return QSize(int(std::lround(logical.width() * ratio)),
                 int(std::lround(logical.height() * ratio)));
}

// The primary screen as the window system reports it.
class QtScreen final : public Screen {
public:
    QSize size() const override;
    QRect workArea() const override;
    double pixelRatio() const override;
};
