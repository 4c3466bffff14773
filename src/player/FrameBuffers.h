#pragma once

#include <QImage>
#include <QList>

// Keeps the screen-sized images that frames are composed into, so that a frame never pays
// for a fresh allocation. The last frame is often kept (as the resting image, or as the
// outgoing slide of the next transition); drawing into it then would make Qt allocate and
// copy a new screen-sized image, and touching fresh memory for the first time costs tens of
// milliseconds on some systems, enough to miss frames. Instead the kept image moves into a
// small pool and the frame takes a pooled image that nothing else holds any more.
class FrameBuffers {
public:
    // At most this many images wait in the pool (each as large as the screen).
    static constexpr int MaxPooled = 2;

    // Makes `frame` an image of its size and format that nothing else shares, ready to be
    // overwritten whole: its pixels are left as they happen to be.
    void makeWritable(QImage& frame);
    // Fills the pool with images of that size, touched once, so that even the first zoom or
    // pan of a show (which keep one image more than a transition) finds one ready.
    void prepare(const QSize& size, QImage::Format format);
    void clear() { pool_.clear(); }

private:
    QList<QImage> pool_;
};
