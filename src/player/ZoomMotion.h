#pragma once

#include "document/Slideshow.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// A zoom point given on one screen moved to where the same point of the picture lies on
// another: through the picture's placed rectangle on `from` to the picture's own pixels, and
// from there through its rectangle on `to`. pixels, physical: the picture's sizes (upright,
// as shown). An unset `from` or `to`, or one equal to the other, leaves the point as it is.
QPointF MoveZoomPoint(const QPointF& point, const ZoomScreen& from, const ZoomScreen& to,
                      const QSize& pixels, const QSizeF& physical);

// The zoom from the whole picture as shown on the screen to a 1:1 pixel view centred on a
// point, as a function of the frame number. Frames are counted at 60 a second of elapsed
// time, so the zoom takes as long on every machine. Widget-free.
class ZoomMotion {
public:
    static constexpr double FramesPerSecond = 60.0;

    // shown: where the slide's picture lies on the screen; pixels, physical: the picture's
    // sizes; point: the zoom point in screen pixels; zoomSpeed: the slider (1 to 20).
    ZoomMotion(const QRectF& shown, const QSize& pixels, const QSizeF& physical,
               const QSize& screen, bool fillScreen, const QPointF& point, int zoomSpeed);

    // False when the picture is shown at its own size or larger: there is nothing to zoom.
    bool zooms() const { return frames_ > 0; }
    // The number of frames until the 1:1 view (the last may lie up to one step beyond it).
    int frameCount() const { return frames_; }
    // How long the zoom takes from its first frame to its last.
    double seconds() const { return (frames_ - 1) / FramesPerSecond; }
    // The frame shown after `elapsed` seconds of zoom: 1 at once, at most frameCount().
    int frameAt(double elapsedSeconds) const;
    // Source pixels per screen pixel at a frame.
    double factorAt(int frame) const;
    // The part of the picture drawn at a frame, and where on the screen it goes.
    QRect sourceAt(int frame) const;
    QRect destination() const { return destination_; }
    // The picture a frame reads: `half`, when given, while the frame reduces by 2 or more,
    // else the full picture. And the part of it drawn: sourceAt() in its pixels.
    const QImage& levelAt(int frame, const QImage& picture, const QImage& half) const;
    QRect sourceOn(const QImage& level, int frame) const;

    // Composes a zoom frame: the resting image with the picture's part stretched over the
    // destination, each pixel written once. `picture` is the full-size decoded picture;
    // `half`, when given, the same at half its size, which the frames read while they reduce
    // by 2 or more (a quarter of the memory to read, and less shimmer). Format_RGB32 pictures
    // take the fast nearest-pixel stretch.
    void compose(QImage& frame, const QImage& resting, const QImage& picture, int frameNumber,
                 const QImage& half = QImage()) const;

private:
    double startFactor_ = 0; // R
    double perFrame_ = 1;    // q
    int frames_ = 0;
    bool caseA_ = false; // landscape, fit to the width: the source keeps the shown height
    double pw_ = 0, ph_ = 0, dw_ = 0, dh_ = 0, sh_ = 0;
    double finalLeft_ = 0, finalTop_ = 0;
    QRect destination_;
};
