#include "SlidePlan.h"

#include "pictures/PictureNames.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

double Clamped(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return 0.0;
    return std::min(seconds, MaxDisplaySeconds);
}

} // namespace

QPointF StoredZoomPoint(const QString& zoom) {
    const QStringList parts = zoom.split(QLatin1Char(','));
    if (parts.size() != 3)
        return QPointF();
    return QPointF(Text::LeadingNumber(parts.at(1)), Text::LeadingNumber(parts.at(2)));
}

bool SlotHasPicture(const Slideshow& show, int slot) {
    if (slot < 0 || slot >= show.slides.size())
        return false;
    const QString& path = show.slides.at(slot).Name;
    return !path.isEmpty() && QFileInfo(path).isFile();
}

SlidePlan PlanSlide(const Slideshow& show, int slot, const ShowSettings& settings) {
    const Slide& slide = show.slides.at(slot);
    SlidePlan plan;
    plan.slot = slot;
    plan.path = slide.Name;
    plan.panorama = IsPanorama(slide.Name);
    plan.transitionName =
        (slide.Transition.isEmpty() ? settings.defaultTransition : slide.Transition).toLower();
    plan.cut = plan.transitionName == QLatin1String("cut");
    plan.displayTime = Clamped(DisplaySeconds(slide, show.defaultDisplayTimeIndex));

    // A Zoom split at its commas: pre-zoom percentage, then the position. Parts that are
    // missing read as 0, which means no zoom.
    if (slide.Zoom.contains(QLatin1Char(','))) {
        const QStringList parts = slide.Zoom.split(QLatin1Char(','));
        const double percent = Text::LeadingNumber(parts.at(0));
        const double delay = plan.displayTime * percent / 100.0;
        plan.preZoomDelay =
            int(std::clamp<long long>(Text::RoundHalfEven(delay), 0, (long long)MaxDisplaySeconds));
        plan.zoomPoint = QPointF(parts.size() > 1 ? Text::LeadingNumber(parts.at(1)) : 0.0,
                                 parts.size() > 2 ? Text::LeadingNumber(parts.at(2)) : 0.0);
    }

    if (show.SoundFile.isEmpty()) {
        plan.sound = SoundAction::NoSoundFile;
    } else {
        const QString position = slide.Position.toLower();
        if (position.isEmpty() || position == QLatin1String("default")) {
            plan.sound = SoundAction::None;
        } else if (position == QLatin1String("off")) {
            plan.sound = SoundAction::SoundOff;
        } else {
            plan.sound = SoundAction::SeekAndPlay;
            plan.soundPosition = std::max(0.0, Text::LeadingNumber(slide.Position));
        }
    }
    return plan;
}
