#include "ShowController.h"

#include "SoundFade.h"
#include "platform/AppContext.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SoundPlayer.h"

#include <QFileInfo>
#include <algorithm>

ShowController::ShowController(Slideshow& show, Clock& clock, SoundPlayer& sound, Dialogs& dialogs,
                               SlideRenderer& renderer, const KeyAssignments& keys, QObject* parent)
    : QObject(parent), show_(show), clock_(clock), sound_(sound), showSound_(sound),
      dialogs_(dialogs), keys_(keys), ahead_(renderer) {
    connect(&ahead_, &RenderAheadCache::arrived, this, &ShowController::arrived);
}

ShowController::~ShowController() = default;

bool ShowController::Fading() const {
    return phase_ == Phase::Transition;
}

bool ShowController::Zooming() const {
    return phase_ == Phase::Zoom;
}

bool ShowController::animating() const {
    return running_ && (phase_ == Phase::Transition || phase_ == Phase::Zoom ||
                        phase_ == Phase::Pan || showSound_.fading());
}

double ShowController::nextDeadline() const {
    if (!running_)
        return -1;
    double next = -1;
    if (phase_ == Phase::PreZoomWait || phase_ == Phase::DisplayWait)
        next = deadline_;
    if (renderAheadAt_ >= 0 && (next < 0 || renderAheadAt_ < next))
        next = renderAheadAt_;
    return next;
}

void ShowController::Start(PlayMode mode, int firstSlot, const ShowSettings& settings,
                           bool pointerShown, bool settingZoom) {
    settings_ = settings;
    mode_ = mode;
    settingZoom_ = settingZoom;
    selectedSlide_ = firstSlot;
    missingPicture_.clear();
    missingSlot_ = -1;
    if (!settingZoom)
        paused_ = false;
    firstSlide_ = true;
    running_ = true;
    panoramaSlide_ = false;
    advanceWhenDone_ = false;
    boostHeld_ = false;
    stage_.reset();
    ahead_.clear();
    slowestRender_ = 0;
    renderAheadAt_ = -1;
    setPrompt(false);
    ShowPointer(pointerShown);
    screen_ = QImage(settings_.screen, QImage::Format_RGB32);
    screen_.fill(Qt::black);
    frame_ = screen_;
    buffers_.prepare(screen_.size(), screen_.format());
    GetNextPic(false, 0);
}

void ShowController::GetNextPic(bool transitionRequested, int step) {
    // A transition in progress finishes first; the command that asked for this run has
    // already told it to hurry.
    if (!running_ || phase_ == Phase::Transition)
        return;
    ++run_;
    selectedSlide_ += step;
    boostHeld_ = false;
    runBeganPaused_ = paused_;
    paused_ = false;
    transitionRequested_ = transitionRequested;
    advanceWhenDone_ = false;
    beginSlot(clock_.seconds());
}

void ShowController::beginSlot(double start) {
    if (selectedSlide_ < 0 || selectedSlide_ >= show_.slides.size() ||
        !SlotHasPicture(show_, selectedSlide_)) {
        // The show ends at the first empty slot, and also at a picture whose file is gone.
        if (selectedSlide_ >= 0 && selectedSlide_ < show_.slides.size() &&
            !show_.slides.at(selectedSlide_).Name.isEmpty()) {
            missingPicture_ = show_.slides.at(selectedSlide_).Name;
            missingSlot_ = selectedSlide_;
        }
        EndOfShow();
        return;
    }
    slideStart_ = start;
    plan_ = PlanSlide(show_, selectedSlide_, settings_);
    beginsWhenShown_ = firstSlide_;
    if (firstSlide_) {
        useTransition_ = false;
        firstSlide_ = false;
    } else if (panoramaSlide_ || runBeganPaused_) {
        useTransition_ = false;
    } else if (mode_ == PlayMode::Record) {
        useTransition_ = transitionRequested_ && !plan_.cut;
    } else {
        useTransition_ = !plan_.cut;
    }
    runBeganPaused_ = false;
    panoramaSlide_ = plan_.panorama;

    const double now = clock_.seconds();
    if (!beginsWhenShown_)
        showSound_.slideBegins(plan_, now);
    pictureDue_ = showSound_.fading() ? slideStart_ + SoundFade::Seconds : slideStart_;
    // The picture changes once a fade-out of the sound is over.
    phase_ = showSound_.fading() ? Phase::SoundFade : Phase::Loading;
    if (phase_ == Phase::Loading) {
        if (ahead_.contains(plan_.path))
            showPicture(ahead_.slide(plan_.path));
        else
            requestRender(plan_.path, wantsFullPicture(selectedSlide_));
    }
    emit scheduleChanged();
}

void ShowController::showPicture(const RenderedSlide& rendered) {
    const int run = run_;
    if (!rendered.ok()) {
        // A picture that cannot be shown ends the show there, after saying why.
        inDialog_ = true;
        dialogs_.message(rendered.error);
        inDialog_ = false;
        if (run == run_ && running_)
            EndOfShow();
        return;
    }
    const double now = clock_.seconds();
    emit slideBegun(selectedSlide_, slideStart_, now);
    if (beginsWhenShown_) {
        beginsWhenShown_ = false;
        slideStart_ = pictureDue_ = now;
        showSound_.slideBegins(plan_, now);
    }
    stage_ = std::make_unique<SlideStage>(screen_, rendered);
    renderAhead();
    // A picture that comes in up to a moment late keeps the show's time; one held up longer
    // (a pause during the sound's fade-out, a slow picture) starts its transition now
    // rather than jump most of it.
    constexpr double CatchUpSeconds = 0.25;
    const double start = std::max(std::min(now, pictureDue_), now - CatchUpSeconds);
    if (useTransition_) {
        stage_->startTransition(start, plan_.transitionName, settings_.fadeRate,
                                settings_.wipeRate);
        phase_ = Phase::Transition;
        composeNow(now);
        emit scheduleChanged();
        return;
    }
    afterTransition(start);
}

// now: when the transition ended (or the picture came in without one).
void ShowController::afterTransition(double now) {
    composeNow(now);
    if (advanceWhenDone_) {
        // Left came during the transition: the slide was shown, now the next one.
        screen_ = frame_;
        phase_ = Phase::Waiting;
        advanceWhenDone_ = false;
        GetNextPic(true, +1);
        return;
    }
    if (plan_.panorama) {
        // An auto show's panorama travels its whole width in its display time; a manual
        // one scrolls at the chosen speed for as long as the user watches.
        stage_->startPan(now, settings_.panRate, mode_ == PlayMode::Auto ? plan_.displayTime : 0);
        boostSeen_ = false;
        phase_ = Phase::Pan;
        emit scheduleChanged();
        return;
    }
    screen_ = frame_;
    waitForCommandOrTime(now);
}

void ShowController::waitForCommandOrTime(double now) {
    if (mode_ != PlayMode::Auto || paused_) {
        phase_ = Phase::Waiting;
    } else if (plan_.hasZoom() && !stage_->zoomTried()) {
        phase_ = Phase::PreZoomWait;
        deadline_ = std::max(slideStart_ + plan_.preZoomDelay, now);
    } else {
        phase_ = Phase::DisplayWait;
        deadline_ = std::max(slideStart_ + plan_.displayTime, now);
    }
    emit scheduleChanged();
}

// now: when the zoom ended or was stopped.
void ShowController::afterZoom(double now) {
    composeNow(now);
    screen_ = frame_;
    if (advanceWhenDone_) {
        advanceWhenDone_ = false;
        phase_ = Phase::Waiting;
        GetNextPic(true, +1);
        return;
    }
    waitForCommandOrTime(now);
}

void ShowController::endPan(double now, double nextStart) {
    composeNow(now);
    screen_ = frame_;
    phase_ = Phase::Waiting;
    advanceTo(nextStart);
}

void ShowController::advanceTo(double nextStart) {
    // Auto mode moves on by itself: the next slide's turn begins when this one's was due.
    ++run_;
    ++selectedSlide_;
    beginSlot(nextStart);
}

void ShowController::moveOnWhenDue(double now) {
    // A slide whose time was up before its transition or zoom ended moves on on this frame.
    if (phase_ == Phase::DisplayWait && now >= deadline_)
        advanceTo(deadline_);
}

void ShowController::Advance() {
    if (!running_ || inDialog_)
        return;
    const double now = clock_.seconds();
    showSound_.advance(now);
    if (renderAheadAt_ >= 0 && now >= renderAheadAt_)
        renderAhead();
    switch (phase_) {
    case Phase::SoundFade:
        if (!showSound_.fading()) {
            phase_ = Phase::Loading;
            if (ahead_.contains(plan_.path))
                showPicture(ahead_.slide(plan_.path));
            else
                requestRender(plan_.path, wantsFullPicture(selectedSlide_));
        }
        break;
    case Phase::Transition:
        if (!stage_->transitionRunning(now)) {
            afterTransition(std::min(now, stage_->transitionEnd()));
            moveOnWhenDue(now);
        } else
            composeNow(now);
        break;
    case Phase::PreZoomWait:
        if (now >= deadline_) {
            if (!stage_->startZoom(deadline_, plan_.zoomPoint, plan_.zoomScreen, fullPicture(),
                                   settings_.screen, settings_.fillScreen, settings_.zoomSpeed,
                                   stage_->slide().halfPicture))
                waitForCommandOrTime(deadline_);
            else
                phase_ = Phase::Zoom;
            composeNow(now);
        }
        break;
    case Phase::Zoom:
        if (!stage_->zoomRunning(now)) {
            afterZoom(std::min(now, stage_->zoomEnd()));
            moveOnWhenDue(now);
        } else
            composeNow(now);
        break;
    case Phase::DisplayWait:
        if (now >= deadline_)
            advanceTo(deadline_);
        break;
    case Phase::Pan: {
        // The speed-up counts once the key or button has been held for a moment.
        double boost = 0;
        if (boostHeld_) {
            if (!boostSeen_) {
                boostSeen_ = true;
                boostSince_ = now;
            } else if (now - boostSince_ > PanMotion::BoostDelaySeconds) {
                boost = PanMotion::BoostPixels;
            }
        } else {
            boostSeen_ = false;
        }
        const double panEnd = stage_->panStart() + plan_.displayTime;
        if (mode_ == PlayMode::Auto && now > panEnd) {
            stage_->advancePan(panEnd, boost, promptShown_);
            endPan(now, panEnd);
        } else {
            stage_->advancePan(now, boost, promptShown_);
            composeNow(now);
        }
        break;
    }
    case Phase::Idle:
    case Phase::Loading:
    case Phase::Waiting:
        break;
    }
    emit scheduleChanged();
}

void ShowController::composeNow(double now) {
    if (!stage_)
        return;
    buffers_.makeWritable(frame_);
    stage_->compose(now, frame_);
    emit frameChanged();
}

void ShowController::EndOfShow() {
    finish(selectedSlide_ - 1);
}

void ShowController::finish(int slot) {
    ++run_;
    running_ = false;
    phase_ = Phase::Idle;
    selectedSlide_ = std::max(slot, -1);
    setPrompt(false);
    const double position = showSound_.stopForEnd(!show_.SoundFile.isEmpty());
    ShowPointer(true);
    stage_.reset();
    ahead_.clear();
    renderAheadAt_ = -1;
    buffers_.clear();
    emit scheduleChanged();
    emit showEnded(selectedSlide_, position);
}

void ShowController::Abandon() {
    if (running_)
        finish(selectedSlide_);
}

void ShowController::ShowPointer(bool visible) {
    if (pointerShown_ == visible)
        return;
    pointerShown_ = visible;
    emit pointerChanged(visible);
}

void ShowController::setPrompt(bool shown) {
    if (promptShown_ == shown)
        return;
    promptShown_ = shown;
    emit promptChanged(shown);
}

bool ShowController::wantsFullPicture(int slot) const {
    if (slot < 0 || slot >= show_.slides.size())
        return false;
    const SlidePlan plan = PlanSlide(show_, slot, settings_);
    return plan.hasZoom() && !plan.panorama;
}

QImage ShowController::fullPicture() {
    const RenderedSlide& slide = stage_->slide();
    if (!slide.fullPicture.isNull())
        return slide.fullPicture;
    // Not rendered ahead with the slide: decoded now, once, for this zoom.
    return DecodeFullPicture(slide.path, settings_.upright, nullptr);
}

void ShowController::requestRender(const QString& path, bool wantFull) {
    ahead_.request(
        RenderRequest{path, settings_.screen, settings_.fillScreen, wantFull, settings_.upright});
}

void ShowController::renderAhead() {
    // The next slide is always rendered ahead; the ones after it too, one after another,
    // while they are due sooner than a slow picture takes to render, so that a picture
    // slow to decode is started early enough. At most MaxAhead are kept besides the slide
    // on screen, which bounds the memory held. A slide not yet due soon enough is looked at
    // again when it is, so that the renderer does not stand idle until the next slide begins.
    constexpr int MaxAhead = 2;
    const double need = slowestRender_ * 1.5 + 0.5;
    const double now = clock_.seconds();
    double dueIn = std::max(0.0, slideStart_ + plan_.displayTime - now);
    QStringList keep{plan_.path};
    renderAheadAt_ = -1;
    for (int slot = selectedSlide_ + 1, ahead = 0;
         ahead < MaxAhead && slot < show_.slides.size() && SlotHasPicture(show_, slot);
         ++slot, ++ahead) {
        const QString path = show_.slides.at(slot).Name;
        if (path.size() <= 3)
            break;
        if (ahead > 0 && dueIn > need) {
            renderAheadAt_ = now + (dueIn - need);
            break;
        }
        keep << path;
        // The renderer works on one picture at a time: the next one is asked for when the
        // one before it is ready.
        if (!ahead_.contains(path)) {
            if (!ahead_.pending(path))
                requestRender(path, wantsFullPicture(slot));
            break;
        }
        dueIn += PlanSlide(show_, slot, settings_).displayTime;
    }
    ahead_.keepOnly(keep);
}

void ShowController::arrived(const QString& path, const RenderedSlide& slide) {
    if (!running_)
        return; // asked for by an earlier show
    // How long pictures take to render, the slowest of late, decaying as faster ones come.
    slowestRender_ = std::max(slowestRender_ * 0.8, slide.renderSeconds);
    if (phase_ == Phase::Loading && path == plan_.path)
        showPicture(slide);
    else if (stage_ && phase_ != Phase::Loading && path != plan_.path)
        renderAhead(); // a picture ahead is ready: the one after it may be due soon
    emit scheduleChanged();
}
