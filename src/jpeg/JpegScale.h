#pragma once

#include <QSize>

// The size TurboJPEG gives for a picture of pixelSize decoded for target: the smallest of
// the scales 1/2, 1/4, 1/8 whose result still covers target in both directions; an empty
// target, or one at least the picture's size, keeps the full size.
QSize ReducedJpegSize(const QSize& pixelSize, const QSize& target);
