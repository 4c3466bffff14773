/*
 * Composes the frames of one incoming slide over the picture it replaces. A transition, a zoom and
 * a panorama's pan are each optional state with its own start time, begun by the start calls and
 * read back at any later time t in seconds. compose uses one source per frame, in this order: a
 * failed slide leaves the old picture, then a running transition, then the pan, then the zoom once
 * begun, else the still incoming picture.
 */
#include "SlideStage.h"

#include <QPainter>
#include <cmath>

namespace {

long long TicksAt(double elapsed, int tickMs) {
    // Elapsed time in whole ticks, with times before the start counted as 0; the tiny addition
    // keeps 0.09 s at 30 ms ticks at 3 when the division lands just under it.
    return (long long)std::floor(std::max(0.0, elapsed) * 1000.0 / tickMs + 1e-9);
}

} // namespace

SlideStage::SlideStage(const QImage& before, const RenderedSlide& slide)
    : before_(before), slide_(slide) {
    // For a panorama, incoming() returns this composed frame, so the transition brings in the
    // panorama over the old picture rather than a surface, which panoramas do not have.
    if (slide_.panorama && !slide_.panoramaImage.isNull()) {
        // The panorama comes in at its own size in its band, where the pan will draw it.
        const PanMotion still(slide_.panoramaImage.size(), before_.size(), 1);
        panoramaIncoming_ = QImage(before_.size(), QImage::Format_RGB32);
        still.compose(panoramaIncoming_, before_, slide_.panoramaImage);
    }
}

QImage SlideStage::incoming() const {
    return slide_.panorama ? panoramaIncoming_ : slide_.surface;
}

void SlideStage::startTransition(double t, const QString& name, int fadeRate, int wipeRate) {
    // Replaces any earlier transition; the tick interval comes from the name, so the transition's
    // length in seconds depends on it.
    transition_.emplace(ReadTransition(name), fadeRate, wipeRate);
    transitionStart_ = t;
    tickMs_ = TickIntervalMs(name);
}

bool SlideStage::transitionRunning(double t) const {
    return transition_ && t < transitionEnd();
}

double SlideStage::transitionEnd() const {
    if (!transition_)
        return transitionStart_;
    return transitionStart_ + transition_->seconds(tickMs_);
}

void SlideStage::hurryTransition(double t) {
    if (transition_)
        transition_->hurryAfter(TicksAt(t - transitionStart_, tickMs_));
}

bool SlideStage::startZoom(double t, const QPointF& point, const ZoomScreen& pointScreen,
                           const QImage& fullPicture, const QSize& screen, bool fillScreen,
                           int zoomSpeed, const QImage& halfPicture) {
    // Marked as tried only after these checks, so a call with a null picture can be repeated; a
    // picture that turns out not to zoom stays tried.
    if (zoomTried_ || slide_.panorama || fullPicture.isNull())
        return false;
    zoomTried_ = true;
    // The stored point is carried from the screen it was set on to this screen before the motion
    // is built.
    const QPointF here = MoveZoomPoint(point, pointScreen, ZoomScreen{screen, fillScreen},
                                       slide_.pixelSize, slide_.physicalSize);
    ZoomMotion motion(slide_.placedRect, slide_.pixelSize, slide_.physicalSize, screen, fillScreen,
                      here, zoomSpeed);
    if (!motion.zooms())
        return false;
    zoom_.emplace(motion);
    zoomPicture_ = fullPicture;
    zoomHalf_ = halfPicture;
    zoomStart_ = t;
    return true;
}

bool SlideStage::zoomRunning(double t) const {
    // A stopped zoom no longer counts as running, although its last frame still shows.
    return zoom_ && zoomStoppedAt_ < 0 && t < zoomEnd();
}

double SlideStage::zoomEnd() const {
    if (!zoom_)
        return zoomStart_;
    return zoomStart_ + zoom_->seconds();
}

void SlideStage::stopZoom(double t) {
    // Only the first stop counts; the frame number at that time is kept, and compose shows it from
    // then on.
    if (zoom_ && zoomStoppedAt_ < 0)
        zoomStoppedAt_ = zoom_->frameAt(t - zoomStart_);
}

void SlideStage::startPan(double t, int panRate, double reachEndWithin) {
    if (!slide_.panorama || slide_.panoramaImage.isNull())
        return;
    pan_.emplace(slide_.panoramaImage.size(), before_.size(), panRate);
    // At zero or below the pan keeps to its panRate alone.
    if (reachEndWithin > 0)
        pan_->reachEndWithin(reachEndWithin);
    panStart_ = t;
}

void SlideStage::advancePan(double t, double boost, bool held) {
    if (pan_)
        pan_->advanceTo(PanMotion::FramesAt(t - panStart_), boost, held);
}

void SlideStage::compose(double t, QImage& frame) const {
    // Reallocated only when the size or format differs, so a caller reusing one image avoids an
    // allocation per frame.
    if (frame.size() != before_.size() || frame.format() != QImage::Format_RGB32)
        frame = QImage(before_.size(), QImage::Format_RGB32);
    if (!slide_.ok()) {
        frame = before_;
        return;
    }
    if (transition_ && t < transitionEnd()) {
        const double progress = transition_->at(TicksAt(t - transitionStart_, tickMs_));
        ComposeTransition(frame, before_, incoming(), transition_->kind(), progress);
        return;
    }
    if (pan_) {
        pan_->compose(frame, before_, slide_.panoramaImage);
        return;
    }
    // Before zoomStart_ the still picture shows.
    if (zoom_ && t >= zoomStart_) {
        const int number = zoomStoppedAt_ >= 0 ? zoomStoppedAt_ : zoom_->frameAt(t - zoomStart_);
        zoom_->compose(frame, slide_.surface, zoomPicture_, number, zoomHalf_);
        return;
    }
    const QImage shown = incoming();
    // A panorama whose image is null has no composed incoming frame, so the old picture stays.
    if (shown.isNull()) {
        frame = before_;
        return;
    }
    QPainter painter(&frame);
    // Source mode copies the pixels instead of blending them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, shown);
}
