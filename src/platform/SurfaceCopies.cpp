#include "SurfaceCopies.h"

#include <QPainter>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SurfaceCopies {

namespace {

// Reductions by more than this are averaged first: interpolation alone would skip pixels.
constexpr double MaxInterpolatedReduction = 2.0;

bool IsOpaque32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

// One byte blended: round((s * a + d * (255 - a)) / 255), exact for every input.
inline uchar BlendByte(unsigned s, unsigned d, unsigned a, unsigned ia) {
    const unsigned x = s * a + d * ia + 128;
    return uchar((x + (x >> 8)) >> 8);
}

// Blends count bytes of src over dest with alpha 1..254; every channel alike.
void BlendBytes(uchar* dest, const uchar* src, qsizetype count, unsigned a) {
    const unsigned ia = 255 - a;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i via = _mm_set1_epi16(short(ia));
    const __m128i half = _mm_set1_epi16(128);
    // 16-bit lanes: s * a + d * (255 - a) + 128 <= 65153 fits unsigned, and so does x + x/256.
    auto blend8 = [&](__m128i s, __m128i d) {
        __m128i x =
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, va), _mm_mullo_epi16(d, via)), half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        const __m128i lo = blend8(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blend8(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i)
        dest[i] = BlendByte(src[i], dest[i], a, ia);
}

// The part of destRect inside dest whose source, srcRect's part at the same offset, lies
// inside src. Both rectangles have the same size. Returns the visible destination part and
// sets srcTopLeft to its source corner.
QRect VisiblePart(const QImage& dest, const QRect& destRect, const QImage& src,
                  const QRect& srcRect, QPoint& srcTopLeft) {
    const QPoint shift = srcRect.topLeft() - destRect.topLeft();
    QRect visible = destRect.intersected(dest.rect());
    visible = visible.translated(shift).intersected(src.rect()).intersected(srcRect);
    srcTopLeft = visible.topLeft();
    return visible.translated(-shift);
}

} // namespace

void StretchSmooth(QImage& dest, const QRect& destRect, const QImage& src, const QRect& srcRect) {
    if (destRect.isEmpty() || srcRect.isEmpty())
        return;
    QPainter painter(&dest);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (srcRect.width() > destRect.width() * MaxInterpolatedReduction ||
        srcRect.height() > destRect.height() * MaxInterpolatedReduction) {
        const QImage part = srcRect == src.rect() ? src : src.copy(srcRect);
        painter.drawImage(destRect.topLeft(), part.scaled(destRect.size(), Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(destRect, src, srcRect);
}

void StretchFast(QImage& dest, const QRect& destRect, const QImage& src, const QRect& srcRect) {
    if (destRect.isEmpty() || srcRect.isEmpty())
        return;
    QPainter painter(&dest);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(destRect, src, srcRect);
}

void Copy(QImage& dest, const QPoint& destTopLeft, const QImage& src, const QRect& srcRect) {
    if (srcRect.isEmpty())
        return;
    QPainter painter(&dest);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(destTopLeft, src, srcRect);
}

void BlendConstantAlpha(QImage& dest, const QRect& destRect, const QImage& src,
                        const QRect& srcRect, int alpha) {
    if (alpha <= 0 || destRect.isEmpty() || srcRect.isEmpty())
        return;
    if (destRect.size() != srcRect.size() || !IsOpaque32(dest) || !IsOpaque32(src)) {
        QPainter painter(&dest);
        painter.setOpacity(qMin(alpha, 255) / 255.0);
        painter.drawImage(destRect, src, srcRect);
        return;
    }
    // Same size: a scanline loop is several times faster than the painter's blend.
    QPoint from;
    const QRect visible = VisiblePart(dest, destRect, src, srcRect, from);
    if (visible.isEmpty())
        return;
    const qsizetype rowBytes = qsizetype(visible.width()) * 4;
    for (int y = 0; y < visible.height(); ++y) {
        uchar* d = dest.scanLine(visible.top() + y) + qsizetype(visible.left()) * 4;
        const uchar* s = src.constScanLine(from.y() + y) + qsizetype(from.x()) * 4;
        if (alpha >= 255)
            std::memmove(d, s, size_t(rowBytes));
        else
            BlendBytes(d, s, rowBytes, unsigned(alpha));
    }
}

} // namespace SurfaceCopies
