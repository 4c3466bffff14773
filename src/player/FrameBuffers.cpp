#include "FrameBuffers.h"

void FrameBuffers::makeWritable(QImage& frame) {
    if (frame.isNull() || frame.isDetached())
        return;
    const QImage held = frame; // shared with whoever keeps it
    for (QImage& pooled : pool_) {
        if (pooled.isDetached() && pooled.size() == held.size() &&
            pooled.format() == held.format()) {
            frame = pooled;
            pooled = held;
            return;
        }
    }
    // Nothing free yet: a new image, and the kept one waits in the pool until it is released.
    frame = QImage(held.size(), held.format());
    for (QImage& pooled : pool_) {
        if (!pooled.isDetached()) {
            pooled = held;
            return;
        }
    }
    if (pool_.size() < MaxPooled)
        pool_.append(held);
}

void FrameBuffers::prepare(const QSize& size, QImage::Format format) {
    pool_.clear();
    for (int i = 0; i < MaxPooled; ++i) {
        QImage image(size, format);
        image.fill(0);
        pool_.append(image);
    }
}
