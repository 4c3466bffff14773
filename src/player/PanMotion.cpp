#include "PanMotion.h"

#include "platform/Text.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

PanMotion::PanMotion(const QSize& panoramaSize, const QSize& screen, int panRate)
    : size_(panoramaSize), screen_(screen) {
    step_ = std::pow(double(std::clamp(panRate, 1, 30)), 1.25) / 30.0;
    maxX_ = double(panoramaSize.width()) - screen.width();
    top_ =
        panoramaSize.height() < screen.height() ? (screen.height() - panoramaSize.height()) / 2 : 0;
}

QRect PanMotion::band() const {
    const int height = std::min(size_.height(), screen_.height());
    if (moves())
        return QRect(0, top_, screen_.width(), height);
    return QRect((screen_.width() - size_.width()) / 2, top_, size_.width(), height);
}

long long PanMotion::FramesAt(double elapsedSeconds) {
    return (long long)std::floor(std::max(0.0, elapsedSeconds) * FramesPerSecond);
}

void PanMotion::reachEndWithin(double seconds) {
    // One frame to spare: the last frame of the slide may be counted a frame short when its
    // time is a sum of other times.
    const long long frames = FramesAt(seconds) - 1;
    if (!moves() || frames < 1 || step_ * double(frames) >= maxX_)
        return;
    step_ = maxX_ / double(frames);
    endFrame_ = frames;
}

void PanMotion::advanceTo(long long frames, double boost, bool held) {
    const long long due = frames - frames_;
    if (due <= 0)
        return;
    frames_ = frames;
    if (held || !moves())
        return;
    if (stopsAtEnd()) {
        x_ = frames_ >= endFrame_ ? maxX_ : std::min(maxX_, x_ + double(due) * (step_ + boost));
        return;
    }
    // Wrapping subtracts maxX whenever the position passes it, as often as it has to.
    x_ = std::fmod(x_ + double(due) * (step_ + boost), maxX_);
    if (x_ < 0)
        x_ += maxX_;
}

void PanMotion::compose(QImage& frame, const QImage& resting, const QImage& panorama) const {
    const QRect area = band();
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Above and below the band, and beside a narrow panorama, the resting image stays.
    if (!area.contains(frame.rect()))
        painter.drawImage(0, 0, resting);
    const int left = moves() ? int(Text::RoundHalfEven(x_)) : 0;
    painter.drawImage(area.topLeft(), panorama, QRect(left, 0, area.width(), area.height()));
}
