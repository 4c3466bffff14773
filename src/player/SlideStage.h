#pragma once

#include "PanMotion.h"
#include "SlideRendering.h"
#include "TransitionEffects.h"
#include "ZoomMotion.h"

#include <QImage>
#include <QPointF>
#include <optional>

// One slide on the screen and what moves on it: its transition in, a zoom, or a panorama's
// pan, each a function of the time since it began. Both the live show and the video export
// compose their frames through it. Widget-free.
class SlideStage {
public:
    // before: what the screen showed until now (the outgoing slide); slide: the rendered
    // incoming picture.
    SlideStage(const QImage& before, const RenderedSlide& slide);

    const RenderedSlide& slide() const { return slide_; }

    // Transition in from time t (seconds); without one the slide shows at once.
    void startTransition(double t, const QString& name, int fadeRate, int wipeRate);
    bool transitionRunning(double t) const;
    // When the transition in is complete (the start time for none).
    double transitionEnd() const;
    // The user asked to move on: from the next tick the transition takes big steps.
    void hurryTransition(double t);

    // Zoom into a point from time t; false when the picture is not zoomed (it is shown at its
    // own size or larger, or is a panorama). point: pixels of the screen pointScreen, or of
    // this screen when that is unset; it is moved to the same point of the picture here.
    // fullPicture: the picture at full size. halfPicture: the same at half size, or null.
    bool startZoom(double t, const QPointF& point, const ZoomScreen& pointScreen,
                   const QImage& fullPicture, const QSize& screen, bool fillScreen, int zoomSpeed,
                   const QImage& halfPicture = QImage());
    bool zoomRunning(double t) const;
    double zoomEnd() const;
    // Stops the zoom at the frame shown at t; that frame stays.
    void stopZoom(double t);
    bool zoomTried() const { return zoomTried_; }

    // Pans the panorama from time t; with reachEndWithin above 0 (an auto show's display
    // time) the pan gets to the far end within that time (PanMotion::reachEndWithin).
    void startPan(double t, int panRate, double reachEndWithin = 0);
    // Moves the pan on to time t, with boost pixels a frame; held: the pan holds still.
    void advancePan(double t, double boost, bool held);
    bool panning() const { return pan_.has_value(); }
    double panStart() const { return panStart_; }

    // Composes the frame shown at time t (after the calls above for that time).
    void compose(double t, QImage& frame) const;

private:
    QImage incoming() const;

    QImage before_;
    RenderedSlide slide_;
    QImage panoramaIncoming_;

    std::optional<TransitionProgress> transition_;
    double transitionStart_ = 0;
    int tickMs_ = 30;

    std::optional<ZoomMotion> zoom_;
    QImage zoomPicture_;
    QImage zoomHalf_;
    double zoomStart_ = 0;
    int zoomStoppedAt_ = -1;
    bool zoomTried_ = false;

    std::optional<PanMotion> pan_;
    double panStart_ = 0;
};
