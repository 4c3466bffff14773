/*
 * Turns one slot of a Slideshow and the editor's ShowSettings into a SlidePlan: its picture path,
 * lower-cased transition, zoom point and delay, clamped display time and what the slide does with
 * the show's sound. PlanSlide reads the zoom before calling SetDisplayTime, because the zoom's
 * delay is a share of the display time. The small helpers read a stored zoom position, word the
 * message for an absent picture file and check that a slot's file exists.
 */
#include "SlidePlan.h"

#include "pictures/PictureNames.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// Not-a-number, infinite and negative times become 0, and anything above MaxDisplaySeconds is cut
// to it, so 100000 becomes 86400.
double Clamped(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return 0.0;
    return std::min(seconds, MaxDisplaySeconds);
}

} // namespace

QPointF StoredZoomPoint(const QString& zoom) {
    const QStringList parts = zoom.split(QLatin1Char(','));
    // "40,120,80" gives the point read from "120" and "80"; "120,80", or a field with no commas,
    // gives (0, 0).
    if (parts.size() != 3)
        return QPointF();
    return QPointF(Text::LeadingNumber(parts.at(1)), Text::LeadingNumber(parts.at(2)));
}

QString MissingPictureMessage(const QString& path) {
    return QStringLiteral("Picture file '") + Text::ElidedName(path) +
           QStringLiteral("' not found");
}

bool SlotHasPicture(const Slideshow& show, int slot) {
    // An out-of-range slot or an empty name counts as no picture; a name that is a folder also
    // fails isFile.
    if (slot < 0 || slot >= show.slides.size())
        return false;
    const QString& path = show.slides.at(slot).Name;
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void SetDisplayTime(SlidePlan& plan, double seconds) {
    plan.displayTime = Clamped(seconds);
    // With a display time of 10 s and a preZoomPercent of 50 the delay is 5.0, so preZoomDelay is
    // 5; it is kept between 0 and MaxDisplaySeconds.
    const double delay = plan.displayTime * plan.preZoomPercent / 100.0;
    plan.preZoomDelay =
        int(std::clamp<long long>(Text::RoundHalfEven(delay), 0, (long long)MaxDisplaySeconds));
}

SlidePlan PlanSlide(const Slideshow& show, int slot, const ShowSettings& settings) {
    const Slide& slide = show.slides.at(slot);
    SlidePlan plan;
    plan.slot = slot;
    plan.path = slide.Name;
    plan.panorama = IsPanorama(slide.Name);
    plan.transitionName =
        (slide.Transition.isEmpty() ? settings.defaultTransition : slide.Transition).toLower();
    plan.cut = ReadTransition(plan.transitionName) == TransitionKind::Cut;

    // A Zoom split at its commas: pre-zoom percentage, then the position. Parts that are
    // missing read as 0, which means no zoom.
    if (slide.Zoom.contains(QLatin1Char(','))) {
        const ZoomSetting zoom = ReadZoom(slide.Zoom);
        plan.preZoomPercent = zoom.percent;
        plan.zoomPoint = QPointF(zoom.x, zoom.y);
        plan.zoomScreen = show.zoomScreen;
    }
    // Runs after the zoom is read so that preZoomDelay uses this slot's percentage; without a zoom
    // the percentage stays 0, and so does the delay.
    SetDisplayTime(plan, DisplaySeconds(slide, show.defaultDisplayTimeIndex));

    // Without a sound file the slot's Position is not read at all.
    if (show.SoundFile.isEmpty()) {
        plan.sound = SoundAction::NoSoundFile;
        return plan;
    }
    const SoundPosition position = ReadSoundPosition(slide.Position);
    switch (position.kind) {
    case SoundPosition::Kind::Default:
        plan.sound = SoundAction::None;
        break;
    case SoundPosition::Kind::Off:
        plan.sound = SoundAction::SoundOff;
        break;
    case SoundPosition::Kind::Seconds:
        plan.sound = SoundAction::SeekAndPlay;
        // A negative position seeks to the start.
        plan.soundPosition = std::max(0.0, position.seconds);
        break;
    }
    return plan;
}
