#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// A panorama scrolling sideways at its own size, wrapping round, one step per 1/60 s of
// elapsed time so that it moves at the same speed on every machine. Widget-free.
class PanMotion {
public:
    static constexpr double FramesPerSecond = 60.0;
    static constexpr double BoostPixels = 3.0;
    // The boost key or button must be held this long before the pan speeds up.
    static constexpr double BoostDelaySeconds = 0.15;

    // panoramaSize: the picture's size in pixels; panRate: the slider (1 to 30).
    PanMotion(const QSize& panoramaSize, const QSize& screen, int panRate);

    // Pixels per frame: panRate^1.25 / 30.
    double step() const { return step_; }
    // False for a panorama no wider than the screen: it is shown centred and still.
    bool moves() const { return maxX_ > 0; }
    double maxX() const { return maxX_; }
    // The panorama column at the screen's left edge.
    double x() const { return x_; }
    // Screen row of the panorama's top: centred when lower than the screen, else 0.
    int top() const { return top_; }
    // The screen band the panorama covers.
    QRect band() const;

    // An auto show's pan reaches the far end within `seconds`: when the scroll speed is too
    // slow for that, it moves at the speed that gets there a frame before the time is up and
    // stops at the end instead of wrapping round. A faster scroll speed stays as it is.
    void reachEndWithin(double seconds);
    bool stopsAtEnd() const { return endFrame_ > 0; }

    // Moves on to `frames` frames since the pan began, each adding step() + boost pixels;
    // frames already applied are not applied again. held: holding still (the abandon prompt).
    void advanceTo(long long frames, double boost, bool held = false);
    long long framesApplied() const { return frames_; }

    // Draws the panorama at the current position into frame over the resting image.
    void compose(QImage& frame, const QImage& resting, const QImage& panorama) const;

    // The frame count due after elapsed seconds of pan.
    static long long FramesAt(double elapsedSeconds);

private:
    QSize size_;
    QSize screen_;
    double step_ = 0;
    double maxX_ = 0;
    double x_ = 0;
    int top_ = 0;
    long long frames_ = 0;
    long long endFrame_ = 0; // the frame that shows the far end, when the pan stops there
};
