// The user's commands during a show and the recording of slide fields.
#include "ShowController.h"
#include "platform/AppContext.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <QFileInfo>

namespace {

// A pointer coordinate as a Zoom field writes it: one space before a positive number.
QString ZoomCoordinate(int value) {
    return value < 0 ? QString::number(value) : QStringLiteral(" ") + QString::number(value);
}

// The percentage a new zoom point is written with: 50, which a Left in record mode then
// rewrites from the editor's choice. "Set Zoom" records no Left, so there a slide that
// already had a zoom keeps its own percentage.
QString ZoomPercent(const QString& zoom, bool keepOwn) {
    const QStringList parts = zoom.split(QLatin1Char(','));
    if (keepOwn && parts.size() == 3 && Text::LeadingNumber(parts.at(0)) > 0)
        return parts.at(0).trimmed();
    return QStringLiteral("50");
}

} // namespace

void ShowController::KeyPressed(int keyCode) {
    if (running_ && keyCode == keys_.rightButton.code && Panning()) {
        boostHeld_ = true;
        setPrompt(false);
    }
}

void ShowController::MouseReleased() {
    boostHeld_ = false;
}

void ShowController::DoCommand(int button, int keyCode, const QPoint& position) {
    if (!running_ || inDialog_)
        return;
    const bool isKey = button == NoButton;
    const bool exit = isKey && keyCode == keys_.exit.code;
    const bool left = button == LeftButton || (isKey && keyCode == keys_.leftButton.code);
    const bool rightKey = isKey && keyCode == keys_.rightButton.code;
    const bool right = button == RightButton || rightKey;
    const bool goBack = isKey && keyCode == keys_.goBack.code;
    const double now = clock_.seconds();

    if (!exit)
        setPrompt(false);
    if (exit) {
        if (promptShown_)
            finish(selectedSlide_);
        else
            setPrompt(true);
    } else if (left && Panning()) {
        if (mode_ == PlayMode::Record)
            recordSlide(false);
        composeNow(now);
        screen_ = frame_;
        phase_ = Phase::Waiting;
        GetNextPic(false, +1);
    } else if (button == RightButton && Panning()) {
        boostHeld_ = true;
    } else if (rightKey && Panning()) {
        boostHeld_ = false;
    } else if (goBack) {
        if (selectedSlide_ == 0)
            return;
        paused_ = true;
        showSound_.stopIfPlaying();
        if (Fading())
            stage_->hurryTransition(now); // the step back is refused; the slide stays, paused
        else
            GetNextPic(false, -1);
    } else if (right && mode_ == PlayMode::Auto && !paused_) {
        // Pause: a transition finishes fast, a zoom stops where it is, the slide stays.
        paused_ = true;
        showSound_.pause();
        if (Fading()) {
            stage_->hurryTransition(now);
        } else if (Zooming()) {
            stage_->stopZoom(now);
            afterZoom(now);
        } else if (phase_ == Phase::PreZoomWait || phase_ == Phase::DisplayWait) {
            phase_ = Phase::Waiting;
        }
    } else if (right && mode_ == PlayMode::Auto) {
        paused_ = false;
        showSound_.resume();
        GetNextPic(false, +1);
    } else if (right && mode_ == PlayMode::Manual) {
        if (pointerShown_) {
            ShowPointer(false);
            DoZoom(position);
        } else if (!Fading() && !Zooming()) {
            const QPointF stored = StoredZoomPoint(show_.slides.value(selectedSlide_).Zoom);
            if (stored.x() > 0 && stored.y() > 0)
                DoZoom(stored, show_.zoomScreen);
            else if (button == RightButton)
                ShowPointer(true); // the next right click zooms into the point clicked
            else
                DoZoom(QPointF(settings_.screen.width() / 2.0, settings_.screen.height() / 2.0));
        }
    } else if (right && mode_ == PlayMode::Record) {
        if (!pointerShown_) {
            ShowPointer(true);
        } else {
            ShowPointer(false);
            if (selectedSlide_ >= 0 && selectedSlide_ < show_.slides.size())
                storeZoomPoint(position);
            DoZoom(position);
        }
    } else if (left) {
        ShowPointer(false);
        if (mode_ == PlayMode::Record)
            recordSlide(true);
        paused_ = false;
        if (Zooming()) {
            // The zoom stops at the frame on screen; then the next slide.
            stage_->stopZoom(now);
            composeNow(now);
            screen_ = frame_;
            phase_ = Phase::Waiting;
            GetNextPic(true, +1);
        } else if (Fading()) {
            stage_->hurryTransition(now);
            advanceWhenDone_ = true;
        } else {
            GetNextPic(true, +1);
        }
    }
    emit scheduleChanged();
}

void ShowController::storeZoomPoint(const QPoint& position) {
    // The point is kept in pixels of the screen the slideshow's zoom points were set on, the
    // first time this one; moved there through where the picture lies on each screen, it
    // stays on the same point of the picture whatever screen or video plays it later.
    const ZoomScreen here{settings_.screen, settings_.fillScreen};
    if (!show_.zoomScreen.isSet())
        show_.zoomScreen = here;
    QPointF point = position;
    if (stage_)
        point = MoveZoomPoint(point, here, show_.zoomScreen, stage_->slide().pixelSize,
                              stage_->slide().physicalSize);
    const int x = int(Text::RoundHalfEven(point.x()));
    const int y = int(Text::RoundHalfEven(point.y()));
    QString& zoom = show_.slides[selectedSlide_].Zoom;
    zoom = ZoomPercent(zoom, settingZoom_) + QLatin1Char(',') + ZoomCoordinate(x) +
           QLatin1Char(',') + ZoomCoordinate(y);
    show_.SlideshowChanged = true;
    emit slideshowChanged();
}

void ShowController::DoZoom(const QPointF& point, const ZoomScreen& pointScreen) {
    ShowPointer(false);
    if (!stage_ || stage_->zoomTried() || phase_ != Phase::Waiting)
        return;
    if (!QFileInfo(stage_->slide().path).isFile()) {
        inDialog_ = true;
        dialogs_.message(QStringLiteral("Missing picture - ") +
                         Text::ElidedName(stage_->slide().path));
        inDialog_ = false;
        return;
    }
    const double now = clock_.seconds();
    if (stage_->startZoom(now, point, pointScreen, fullPicture(), settings_.screen,
                          settings_.fillScreen, settings_.zoomSpeed, stage_->slide().halfPicture)) {
        phase_ = Phase::Zoom;
        composeNow(now);
    }
}

void ShowController::recordSlide(bool withZoom) {
    // "Set Zoom" sets only zoom points, written by the right click; moving on keeps the
    // slide's display time, transition and sound position as they were.
    if (settingZoom_)
        return;
    if (selectedSlide_ < 0 || selectedSlide_ >= show_.slides.size())
        return;
    Slide& slide = show_.slides[selectedSlide_];
    // Seconds on screen, to seven significant digits.
    const double seconds = clock_.seconds() - slideStart_;
    slide.Time = Text::FormatDecimal(QString::number(seconds, 'g', 7).toDouble());
    if (withZoom) {
        QString percentText = settings_.preZoomText;
        percentText.chop(1); // the "%"
        const QString percent = settings_.preZoomText.isEmpty()
                                    ? QStringLiteral("50")
                                    : Text::FormatDecimal(Text::LeadingNumber(percentText));
        const QStringList parts = slide.Zoom.split(QLatin1Char(','));
        slide.Zoom =
            slide.Zoom.isEmpty() || parts.size() != 3
                ? percent + QStringLiteral(",,")
                : percent + QLatin1Char(',') + parts.at(1) + QLatin1Char(',') + parts.at(2);
    }
    slide.Transition = settings_.defaultTransition;
    slide.spare.clear();
    const QString position = settings_.soundPositionText.toLower();
    slide.Position = position == QLatin1String("default") ? QString() : position;
    show_.SlideshowChanged = true;
    emit slideshowChanged();
}
