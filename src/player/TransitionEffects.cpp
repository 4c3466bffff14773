/*
 * Maps each transition kind to the effect actually played, then turns the slideshow's rate sliders
 * into progress per tick and progress into screen geometry. TransitionProgress counts progress in
 * thirds of a unit, so a fade rate of 1 to 20 gives an exact rate/3 alpha per tick. A wipe rate
 * gives whole percent per tick. TransitionSeconds combines that progress with the tick interval to
 * give the duration. ComposeTransition uses TransitionArea to write one frame from the outgoing
 * and incoming images.
 */
#include "TransitionEffects.h"

#include "platform/Text.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int HurriedStepThirds = 60; // 20 units a tick

int Rounded(double value) {
    return int(Text::RoundHalfEven(value));
}

} // namespace

TransitionKind PlayedEffect(TransitionKind kind) {
    switch (kind) {
    case TransitionKind::BoxOut:
    case TransitionKind::WipeLeft:
    case TransitionKind::WipeRight:
        return kind;
    case TransitionKind::Default:
    case TransitionKind::Fade:
    case TransitionKind::Cut:
    case TransitionKind::Unknown:
        break;
    }
    return TransitionKind::Fade;
}

int TickIntervalMs(const QString& name) {
    // The name is tested before ReadTransition, so "Panorama" gets its 40 ms tick whatever kind
    // that name reads as.
    if (Text::SameText(name, QStringLiteral("Panorama")))
        return 40;
    return PlayedEffect(ReadTransition(name)) == TransitionKind::Fade ? 30 : 10;
}

double TransitionSeconds(const QString& name, int fadeRate, int wipeRate) {
    return TransitionProgress(ReadTransition(name), fadeRate, wipeRate)
        .seconds(TickIntervalMs(name));
}

TransitionProgress::TransitionProgress(TransitionKind kind, int fadeRate, int wipeRate)
    : kind_(PlayedEffect(kind)) {
    // The fade adds the fade rate / 3 alpha units a tick, the others the wipe rate percent.
    stepThirds_ = kind_ == TransitionKind::Fade ? std::clamp(fadeRate, 1, 20)
                                                : 3 * std::clamp(wipeRate, 1, 20);
}

double TransitionProgress::rawAt(long long ticks) const {
    if (ticks <= 0)
        return 0.0;
    // Ticks up to and including hurryFrom_ keep the normal step; only later ticks take the hurried
    // one.
    if (hurryFrom_ < 0 || ticks <= hurryFrom_)
        return double(ticks) * stepThirds_ / 3.0;
    const long long normal = hurryFrom_;
    return (double(normal) * stepThirds_ + double(ticks - normal) * HurriedStepThirds) / 3.0;
}

double TransitionProgress::at(long long ticks) const {
    return std::min(rawAt(ticks), limit());
}

long long TransitionProgress::ticksToComplete() const {
    const long long limitThirds = kind_ == TransitionKind::Fade ? 765 : 300;
    // Ceiling division: a fade at rate 9 needs (765 + 8) / 9 = 85 ticks, reaching exactly 255. A
    // wipe at rate 7 needs (300 + 20) / 21 = 15 ticks, overshooting to 105, which at() clamps to
    // 100.
    const long long normal = (limitThirds + stepThirds_ - 1) / stepThirds_;
    if (hurryFrom_ < 0 || normal <= hurryFrom_)
        return normal;
    const long long reached = hurryFrom_ * stepThirds_;
    // Fade at rate 9 hurried after tick 5: 45 thirds are reached, then (765 - 45 + 59) / 60 = 12
    // more ticks, 17 in all.
    return hurryFrom_ + (limitThirds - reached + HurriedStepThirds - 1) / HurriedStepThirds;
}

void TransitionProgress::hurryAfter(long long ticks) {
    // Only the first request counts; a later one cannot move the point where hurrying began. A
    // negative tick count starts hurrying from the first tick.
    if (hurryFrom_ < 0)
        hurryFrom_ = std::max(0LL, ticks);
}

QRect TransitionArea(TransitionKind kind, double progress, const QSize& screen) {
    kind = PlayedEffect(kind);
    const int sw = screen.width(), sh = screen.height();
    const double p = std::clamp(progress, 0.0, kind == TransitionKind::Fade ? 255.0 : 100.0);
    switch (kind) {
    case TransitionKind::Default:
    case TransitionKind::Fade:
    case TransitionKind::Cut:
    case TransitionKind::Unknown:
        return QRect(0, 0, sw, sh);
    case TransitionKind::WipeRight:
        // With Qt's RoundHalfEven, 37.5 percent of a 1920-pixel screen gives a width of 720 from
        // the left edge.
        return QRect(0, 0, Rounded(sw * p / 100), sh);
    case TransitionKind::WipeLeft: {
        const int w = Rounded(sw * p / 100);
        return QRect(sw - w, 0, w, sh);
    }
    case TransitionKind::BoxOut: {
        const int h = Rounded(sh * p / 100);
        const int w = Rounded(sw * p / 100);
        // At 50 percent on 1920 by 1080 the box is 960 by 540 at 480, 270, centred.
        return QRect(Rounded((sw - w) / 2.0), Rounded((sh - h) / 2.0), w, h);
    }
    }
    return QRect();
}

void ComposeTransition(QImage& frame, const QImage& resting, const QImage& incoming,
                       TransitionKind kind, double progress) {
    kind = PlayedEffect(kind);
    const QRect area = TransitionArea(kind, progress, frame.size());
    QPainter painter(&frame);
    // Source mode replaces the frame's pixels, so nothing left from the previous frame shows
    // through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (kind == TransitionKind::Fade) {
        const int alpha = std::clamp(Rounded(progress), 0, 255);
        // At full alpha the outgoing image is skipped: the incoming one drawn at opacity 1 covers
        // every pixel by itself.
        if (alpha < 255)
            painter.drawImage(0, 0, resting);
        if (alpha > 0) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setOpacity(alpha / 255.0);
            painter.drawImage(0, 0, incoming);
        }
        return;
    }
    // The outgoing image where the incoming one does not lie yet, then the incoming part:
    // every pixel is written once (twice for the box's rows beside the box).
    if (kind == TransitionKind::BoxOut) {
        painter.drawImage(0, 0, resting);
    } else {
        const QRect rest =
            kind == TransitionKind::WipeRight
                ? QRect(area.right() + 1, 0, frame.width() - area.width(), frame.height())
                : QRect(0, 0, frame.width() - area.width(), frame.height());
        if (!rest.isEmpty())
            painter.drawImage(rest.topLeft(), resting, rest);
    }
    if (!area.isEmpty())
        painter.drawImage(area.topLeft(), incoming, area);
}
