#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

// The copies between off-screen surfaces that scaling, transitions and zoom are built from.
// Surfaces are QImages in Format_RGB32; rectangles are in pixels. Parts of a rectangle that
// lie outside either image are clipped.
namespace SurfaceCopies {

// Good-quality stretch of srcRect of src onto destRect of dest: averaging over the source
// pixels when reducing, smooth interpolation when enlarging. Paid once per slide.
void StretchSmooth(QImage& dest, const QRect& destRect, const QImage& src, const QRect& srcRect);

// Fast stretch without smoothing (nearest pixel), for the per-frame copies.
void StretchFast(QImage& dest, const QRect& destRect, const QImage& src, const QRect& srcRect);

// Straight copy of srcRect of src with its top left corner at destTopLeft of dest.
void Copy(QImage& dest, const QPoint& destTopLeft, const QImage& src, const QRect& srcRect);

// Constant-alpha blend: srcRect of src over destRect of dest with one alpha (0 leaves dest
// as it is, 255 replaces it) for the whole rectangle, stretched when the sizes differ. Each
// channel comes out within one level of round((s * alpha + d * (255 - alpha)) / 255).
void BlendConstantAlpha(QImage& dest, const QRect& destRect, const QImage& src,
                        const QRect& srcRect, int alpha);

} // namespace SurfaceCopies
