/*
 * Lays out an auto show's times without playing it. MeasureSlide takes a slide's transition and
 * zoom lengths from its rendered picture. LaySlide places one slide after the span before it and
 * carries the sound's playing state forward. LayOutShow chains LaySlide over the slots from 0 in
 * order, so each span starts where the previous one ends.
 */
#include "ShowTimeline.h"

#include "SoundFade.h"
#include "TransitionEffects.h"
#include "ZoomMotion.h"

#include <algorithm>

SlideMotion MeasureSlide(const SlidePlan& plan, const RenderedSlide& rendered,
                         const ShowSettings& settings) {
    SlideMotion motion;
    motion.transitionSeconds =
        TransitionSeconds(plan.transitionName, settings.fadeRate, settings.wipeRate);
    // A panorama, or a slide rendered without its full picture, keeps zoomSeconds at -1, which
    // LaySlide treats as no zoom.
    if (plan.hasZoom() && !rendered.panorama && !rendered.fullPicture.isNull()) {
        const ZoomMotion zoom(rendered.placedRect, rendered.pixelSize, rendered.physicalSize,
                              settings.screen, settings.fillScreen, plan.zoomPoint,
                              settings.zoomSpeed);
        if (zoom.zooms())
            motion.zoomSeconds = zoom.seconds();
    }
    return motion;
}

SlideSpan LaySlide(const SlidePlan& plan, const SlideMotion& motion, const SlideSpan* previous,
                   bool& soundPlaying) {
    SlideSpan span;
    span.plan = plan;
    span.start = previous ? previous->end : 0.0;
    span.playingBefore = soundPlaying;
    span.pictureStart = span.start;
    if (plan.sound == SoundAction::SeekAndPlay) {
        soundPlaying = true;
    } else if (plan.sound == SoundAction::SoundOff) {
        // Only a playing sound fades, so SoundOff delays the picture only then.
        if (soundPlaying)
            span.pictureStart += SoundFade::Seconds; // the picture waits for the fade
        soundPlaying = false;
    }
    const bool afterPanorama = previous && previous->plan.panorama;
    // As in the player, the first slide, a slide after a panorama and a cut come in without a
    // transition.
    span.transition = previous && !afterPanorama && !plan.cut;

    // The same sums as the stages that draw the slide, so both agree to the last bit.
    const double shown =
        span.transition ? span.pictureStart + motion.transitionSeconds : span.pictureStart;
    const double due = span.start + plan.displayTime;
    if (plan.panorama) {
        span.end = shown + plan.displayTime;
    } else if (plan.hasZoom()) {
        const double zoomAt = std::max(shown, span.start + plan.preZoomDelay);
        const double zoomEnd = motion.zoomSeconds >= 0 ? zoomAt + motion.zoomSeconds : zoomAt;
        // The next turn waits for whichever is later, the display time or the zoom's end. For
        // example, with start 0, display 5, pre-zoom delay 2, shown at 1 and a 4-second zoom:
        // zoomAt is 2, zoomEnd is 6, and end is 6.
        span.end = std::max(due, zoomEnd);
    } else {
        span.end = std::max(due, shown);
    }
    return span;
}

QVector<SlideSpan> LayOutShow(const Slideshow& show, const ShowSettings& settings,
                              const QVector<SlideMotion>& motions) {
    QVector<SlideSpan> spans;
    bool soundPlaying = false;
    // Stops at whichever is shorter, motions or slides.
    for (int slot = 0; slot < motions.size() && slot < show.slides.size(); ++slot) {
        spans.append(LaySlide(PlanSlide(show, slot, settings), motions.at(slot),
                              spans.isEmpty() ? nullptr : &spans.last(), soundPlaying));
    }
    return spans;
}
