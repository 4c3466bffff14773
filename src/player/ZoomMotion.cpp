/*
 * Computes the zoom that takes a picture from its fitted view on screen to a 1:1 view around a
 * chosen point. It also moves zoom points between screen layouts. The constructor fixes the start
 * factor R, a per-frame ratio q, the frame count, the final source window and the destination
 * rectangle. The later calls derive each frame's source window from those values. compose() then
 * fills the frame: the resting image around the destination, and a stretched part of the picture
 * (or of its half-size copy) inside it.
 */
#include "ZoomMotion.h"

#include "NearestStretch.h"
#include "pictures/PictureScaler.h"
#include "platform/Text.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace {

int Rounded(double value) {
    return int(Text::RoundHalfEven(value));
}

constexpr int MaxZoomSpeed = 20;
// Far beyond any real zoom (a factor of 1000 at the slowest speed takes about 1700 frames).
constexpr int MaxFrames = 100000;

} // namespace

QPointF MoveZoomPoint(const QPointF& point, const ZoomScreen& from, const ZoomScreen& to,
                      const QSize& pixels, const QSizeF& physical) {
    if (!from.isSet() || !to.isSet() || from == to || pixels.isEmpty())
        return point;
    const QRectF before =
        PictureScaler::PlaceOnScreen(pixels, physical, from.size, from.fillScreen);
    const QRectF after = PictureScaler::PlaceOnScreen(pixels, physical, to.size, to.fillScreen);
    if (before.isEmpty() || after.isEmpty())
        return point;
    // u and v are the point's fractions across the old placed picture. A point at x 500 in a
    // rectangle from 100 wide 800 has u 0.5, and lands at x 960 in a rectangle from 0 wide 1920.
    const double u = (point.x() - before.left()) / before.width();
    const double v = (point.y() - before.top()) / before.height();
    return QPointF(after.left() + u * after.width(), after.top() + v * after.height());
}

ZoomMotion::ZoomMotion(const QRectF& shown, const QSize& pixels, const QSizeF& physical,
                       const QSize& screen, bool fillScreen, const QPointF& point, int zoomSpeed) {
    pw_ = pixels.width();
    ph_ = pixels.height();
    dh_ = shown.height();
    if (dh_ <= 0 || pw_ <= 0 || ph_ <= 0)
        return;
    startFactor_ = ph_ / dh_;
    // A picture shown at its own size or larger leaves frames_ at 0, so zooms() is false and the
    // other calls see no motion.
    if (!(startFactor_ > 1.0) || !std::isfinite(startFactor_))
        return;
    const int speed = std::clamp(zoomSpeed, 1, MaxZoomSpeed);
    // At the top speed one step reaches 1:1 at once. Otherwise speed 10 gives q = 0.969, and a
    // picture 4000 pixels high shown 1000 high (R = 4) needs ceil(ln 4 / -ln 0.969) = 45 frames.
    perFrame_ = speed == MaxZoomSpeed ? 1.0 / startFactor_ : 0.999 - 0.003 * speed;
    frames_ = speed == MaxZoomSpeed
                  ? 1
                  : std::min(MaxFrames,
                             int(std::ceil(std::log(startFactor_) / -std::log(perFrame_) - 1e-9)));
    frames_ = std::max(frames_, 1);

    const double sw = screen.width(), sh = screen.height();
    sh_ = sh;
    const bool landscape = physical.height() < physical.width();
    double dx = 0, y = point.y();
    if (landscape && !fillScreen) { // case A
        caseA_ = true;
        dw_ = shown.width();
        // In case A the picture spans the width and is centred vertically, so the point's y is
        // taken relative to the picture's top edge.
        y = point.y() - (sh - dh_) / 2;
    } else if (landscape) { // case B
        dw_ = shown.width();
        dx = (sw - dw_) / 2;
    } else { // case C
        dw_ = physical.height() > 0 ? physical.width() * sh / physical.height() : shown.width();
        dx = (sw - dw_) / 2;
    }
    // The point in picture pixels, minus half the final window: R 4, x 500 and dw_ 1920 give 2000
    // - 960 = 1040. Clamping keeps the final window inside the picture.
    double left = startFactor_ * (point.x() - dx) - dw_ / 2;
    if (left < 0)
        left = 0;
    else if (left + dw_ > pw_)
        left = pw_ - dw_;
    double top = startFactor_ * y - dh_ / 2;
    if (top < 0)
        top = 0;
    else if (top + dh_ > ph_)
        top = ph_ - dh_;
    finalLeft_ = left;
    finalTop_ = top;
    destination_ = caseA_ ? QRect(0, Rounded(shown.top()), Rounded(dw_), Rounded(dh_))
                          : QRect(Rounded(dx), 0, Rounded(dw_), int(sh));
}

int ZoomMotion::frameAt(double elapsedSeconds) const {
    if (frames_ <= 0)
        return 0;
    // Frame 1 is shown at once; after 0.5 s it is floor(30) + 1 = 31, never beyond frames_.
    const double due = std::floor(std::max(0.0, elapsedSeconds) * FramesPerSecond) + 1;
    return int(std::min(double(frames_), due));
}

double ZoomMotion::factorAt(int frame) const {
    return startFactor_ * std::pow(perFrame_, frame);
}

QRect ZoomMotion::sourceAt(int frame) const {
    const double z = factorAt(frame);
    const double sw = z * dw_;
    // Case A's source keeps the shown height scaled by z; the other cases cover the full screen
    // height.
    const double sh = caseA_ ? z * dh_ : z * sh_;
    // The corner moves from 0, 0 to the final window's corner in proportion to the shrinking.
    const double left = pw_ != dw_ ? finalLeft_ * (pw_ - sw) / (pw_ - dw_) : 0.0;
    const double bottomSpan = caseA_ ? ph_ - dh_ : ph_ - sh_;
    const double top = bottomSpan != 0 ? finalTop_ * (ph_ - sh) / bottomSpan : 0.0;
    return QRect(Rounded(left), Rounded(top), Rounded(sw), Rounded(sh));
}

const QImage& ZoomMotion::levelAt(int frame, const QImage& picture, const QImage& half) const {
    // The half-size copy is read only while each screen pixel still takes two or more source
    // pixels.
    return !half.isNull() && factorAt(frame) >= 2.0 ? half : picture;
}

QRect ZoomMotion::sourceOn(const QImage& level, int frame) const {
    const QRect source = sourceAt(frame);
    // The picture read may be smaller than the file says; scale the source to it.
    if (level.width() == int(pw_) && level.height() == int(ph_))
        return source;
    // For a decoded level 2000 wide of a picture whose file says 4000, kx is 0.5, so every source
    // coordinate is halved.
    const double kx = level.width() / pw_, ky = level.height() / ph_;
    return QRect(Rounded(source.x() * kx), Rounded(source.y() * ky), Rounded(source.width() * kx),
                 Rounded(source.height() * ky));
}

void ZoomMotion::compose(QImage& frame, const QImage& resting, const QImage& picture,
                         int frameNumber, const QImage& half) const {
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The resting image only where the zoom does not draw.
    const QRegion outside = QRegion(frame.rect()).subtracted(destination_);
    // QRegion splits the screen minus the destination into rectangles, so each of those pixels is
    // copied from the resting image exactly once.
    for (const QRect& part : outside)
        painter.drawImage(part.topLeft(), resting, part);
    const QImage& from = levelAt(frameNumber, picture, half);
    const QRect source = sourceOn(from, frameNumber);
    if (source.isEmpty() || destination_.isEmpty())
        return;
    // The painter is ended so that it no longer holds the frame while StretchNearest writes into
    // it; it is begun again only for Qt's fallback draw.
    painter.end();
    // Qt's own stretch only for pictures in another format: slower, and its rounding may
    // place a pixel one further.
    if (!StretchNearest(frame, destination_, from, source)) {
        painter.begin(&frame);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(destination_, from, source);
    }
}
