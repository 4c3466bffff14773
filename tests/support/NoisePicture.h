#pragma once

#include <QImage>
#include <QRandomGenerator>

// A picture of random opaque pixels, the same for the same seed: nothing in it repeats, so
// no copy or blend can take a short cut, and a pixel out of place shows.
inline QImage NoisePicture(const QSize& size, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}
