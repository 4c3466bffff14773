/*
 * Lays out an auto show one slide at a time and composes its frames. planNext decodes a slot's
 * picture, measures its motion and appends its times to timings_ and motions_. It ends the show at
 * the first empty slot, missing file or failed render. duration, timeline, motions and soundCues
 * plan to the end first, while composeFrame plans only as far as time t needs. enter then builds
 * each slide's SlideStage in turn, over the previous slide's last frame held in screen_. The
 * picture planNext decoded last is kept so that enter need not decode it again.
 */
#include "AutoShowComposer.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

AutoShowComposer::AutoShowComposer(const Slideshow& show, const ShowSettings& settings)
    : show_(show), settings_(settings) {
    // The screen starts black, so the first slide comes in over black.
    screen_ = QImage(settings_.screen, QImage::Format_RGB32);
    screen_.fill(Qt::black);
}

AutoShowComposer::~AutoShowComposer() = default;

RenderRequest AutoShowComposer::requestFor(const SlidePlan& plan) const {
    return RenderRequest{plan.path, settings_.screen, settings_.fillScreen, plan.hasZoom(),
                         settings_.upright};
}

bool AutoShowComposer::planNext(const RenderedSlide* rendered) {
    // Once the show has ended, calls return at once, so repeated duration() calls plan nothing
    // more.
    if (ended_)
        return false;
    const int slot = timings_.size();
    // slot is the number of slides planned so far: with three planned the next is slot 3, and an
    // empty name there ends the show normally with no reason.
    if (slot >= show_.slides.size() || show_.slides.at(slot).Name.isEmpty()) {
        ended_ = true;
        return false;
    }
    Timing timing;
    timing.plan = PlanSlide(show_, slot, settings_);
    if (!QFileInfo(timing.plan.path).isFile()) {
        endReason_ = MissingPictureMessage(timing.plan.path);
        ended_ = true;
        return false;
    }
    // When the caller brings no picture, the slide is decoded here and kept for enter().
    if (!rendered) {
        lastRendered_ = RenderSlide(requestFor(timing.plan));
        lastRenderedIndex_ = slot;
        rendered = &lastRendered_;
    }
    if (!rendered->ok()) {
        endReason_ = rendered->error;
        ended_ = true;
        return false;
    }

    const SlideMotion motion = MeasureSlide(timing.plan, *rendered, settings_);
    // Each slide is laid after the previous slide's times; the first is laid after none.
    timing = LaySlide(timing.plan, motion, timings_.isEmpty() ? nullptr : &timings_.last(),
                      soundPlaying_);
    timings_.append(timing);
    motions_.append(motion);
    return true;
}

QVector<SlideSpan> AutoShowComposer::timeline() {
    // Called for its effect: planning to the end fills timings_.
    duration();
    return timings_;
}

QVector<SlideMotion> AutoShowComposer::motions() {
    duration();
    return motions_;
}

double AutoShowComposer::duration() {
    // Plans one slide per call until the show ends; the duration is the last slide's end, or 0
    // when no slide could be planned.
    while (planNext(nullptr)) {
    }
    return timings_.isEmpty() ? 0.0 : timings_.last().end;
}

QVector<SoundCue> AutoShowComposer::soundCues() {
    duration();
    QVector<SoundCue> cues;
    for (const Timing& timing : timings_) {
        // NoSoundFile gives no cue, so a show without sound has none; every other slide gives one
        // cue at its start.
        switch (timing.plan.sound) {
        case SoundAction::SeekAndPlay:
            cues.append({timing.start, SoundCue::Seek, timing.plan.soundPosition});
            break;
        case SoundAction::SoundOff:
            cues.append({timing.start, SoundCue::Off, 0.0});
            break;
        case SoundAction::None:
            cues.append({timing.start, SoundCue::Default, 0.0});
            break;
        case SoundAction::NoSoundFile:
            break;
        }
    }
    return cues;
}

void AutoShowComposer::enter(int index) {
    if (stage_) {
        // The outgoing slide's last frame is what the next one comes in over.
        QImage last;
        // The pan is first advanced to the slide's end, so the kept frame is the one the slide
        // ends on.
        stage_->advancePan(timings_.at(current_).end, 0.0, false);
        stage_->compose(timings_.at(current_).end, last);
        screen_ = last;
    }
    const Timing& timing = timings_.at(index);
    // The kept picture is taken over only when it belongs to this slide, and its index is cleared
    // afterwards; any other slide is decoded again.
    const RenderedSlide rendered = lastRenderedIndex_ == index
                                       ? std::exchange(lastRendered_, RenderedSlide())
                                       : RenderSlide(requestFor(timing.plan));
    lastRenderedIndex_ = lastRenderedIndex_ == index ? -1 : lastRenderedIndex_;
    stage_ = std::make_unique<SlideStage>(screen_, rendered);
    if (timing.transition)
        stage_->startTransition(timing.pictureStart, timing.plan.transitionName, settings_.fadeRate,
                                settings_.wipeRate);
    // A pan begins when the transition ends. A zoom begins no earlier than the slide's start plus
    // its pre-zoom delay: a start of 10 s, a delay of 2 s and a transition ending at 11 s zoom
    // from 12 s.
    if (timing.plan.panorama)
        stage_->startPan(stage_->transitionEnd(), settings_.panRate, timing.plan.displayTime);
    else if (timing.plan.hasZoom())
        stage_->startZoom(
            std::max(stage_->transitionEnd(), timing.start + timing.plan.preZoomDelay),
            timing.plan.zoomPoint, timing.plan.zoomScreen, rendered.fullPicture, settings_.screen,
            settings_.fillScreen, settings_.zoomSpeed, rendered.halfPicture);
    current_ = index;
}

void AutoShowComposer::composeFrame(double t, QImage& frame) {
    // Plan far enough to know which slide shows at t.
    while (!ended_ && (timings_.isEmpty() || timings_.last().end <= t))
        if (!planNext(nullptr))
            break;
    if (timings_.isEmpty()) {
        frame = screen_.copy();
        return;
    }
    // The search starts from the current slide because t never decreases; the -1 before the first
    // slide counts as 0.
    int index = std::max(current_, 0);
    while (index + 1 < timings_.size() && timings_.at(index + 1).start <= t)
        ++index;
    if (index != current_) {
        // Slides passed over between two calls still leave their last frame behind.
        for (int i = std::max(current_ + 1, 0); i <= index; ++i)
            enter(i);
    }
    // Past the slide's end, time is held at that end, so after the show the last frame stays.
    const double at = std::min(t, timings_.at(current_).end);
    // Between a slide's start and its picture start, the previous screen is shown unchanged.
    if (t < timings_.at(current_).pictureStart) {
        frame = screen_.copy(); // the sound fades out before the picture changes
        return;
    }
    stage_->advancePan(at, 0.0, false);
    stage_->compose(at, frame);
}
