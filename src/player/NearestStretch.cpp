#include "NearestStretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORRISDECK_STRETCH_AVX2 1
#endif

namespace {

// The source index for destination index d of a span of `to` pixels stretched from `from`
// pixels: the pixel whose centre lies nearest to d's centre mapped back.
int Nearest(long long d, long long from, long long to) {
    return int((2 * d + 1) * from / (2 * to));
}

void StretchRowPlain(quint32* out, const quint32* in, const int* columns, int count) {
    for (int i = 0; i < count; ++i)
        out[i] = in[columns[i]];
}

#ifdef ORRISDECK_STRETCH_AVX2

// Eight destination pixels at a time, when every eight consecutive columns read from within
// sixteen source pixels (reductions below 2): two loads of eight, a permute of each and a
// blend, instead of eight scattered loads. The frame is written with streaming stores: it
// is far larger than the caches, and is read again only when it goes to the screen.
// `vectorEnd`: columns from there on read too close to the row's end for a 16-pixel load.
__attribute__((target("avx2"))) void StretchRowAvx2(quint32* out, const quint32* in,
                                                    const int* columns, int count, int vectorEnd) {
    int i = 0;
    while (i < count && (reinterpret_cast<std::uintptr_t>(out + i) & 31) != 0) {
        out[i] = in[columns[i]];
        ++i;
    }
    const __m256i seven = _mm256_set1_epi32(7);
    for (; i + 8 <= vectorEnd; i += 8) {
        const quint32* from = in + columns[i];
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8));
        const __m256i offsets =
            _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i)),
                             _mm256_set1_epi32(columns[i]));
        const __m256i fromLow = _mm256_permutevar8x32_epi32(low, offsets);
        const __m256i fromHigh = _mm256_permutevar8x32_epi32(high, offsets);
        const __m256i pixels =
            _mm256_blendv_epi8(fromLow, fromHigh, _mm256_cmpgt_epi32(offsets, seven));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i), pixels);
    }
    for (; i < count; ++i)
        out[i] = in[columns[i]];
}

__attribute__((target("avx2"))) void StoreFence() {
    _mm_sfence();
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

} // namespace

bool StretchNearest(QImage& frame, const QRect& destination, const QImage& picture,
                    const QRect& source) {
    if (frame.format() != QImage::Format_RGB32 || picture.format() != QImage::Format_RGB32)
        return false;
    const QRect clipped = destination.intersected(frame.rect());
    if (clipped.isEmpty() || source.isEmpty() || picture.isNull())
        return true;
    const int lastColumn = picture.width() - 1, lastRow = picture.height() - 1;
    const int width = clipped.width();

    // Where each destination column reads, computed once for the whole frame.
    std::vector<int> columns(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) {
        const int dx = clipped.left() + i - destination.left();
        columns[size_t(i)] = std::clamp(
            source.left() + Nearest(dx, source.width(), destination.width()), 0, lastColumn);
    }
    // A span read 1:1 and wholly inside the picture is a plain copy.
    const bool plainColumns =
        source.width() == destination.width() && columns.front() + width - 1 == columns.back();

#ifdef ORRISDECK_STRETCH_AVX2
    bool vectors = HasAvx2() && !plainColumns;
    int vectorEnd = 0; // columns before it can load 16 pixels without leaving the row
    for (int i = 0; vectors && i < width; ++i) {
        if (i + 7 < width && columns[size_t(i + 7)] - columns[size_t(i)] > 15)
            vectors = false;
        if (columns[size_t(i)] + 16 <= picture.width())
            vectorEnd = i + 1;
    }
#endif

    int previousRow = -1;
    const quint32* previousLine = nullptr;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const int row = std::clamp(
            source.top() + Nearest(y - destination.top(), source.height(), destination.height()), 0,
            lastRow);
        auto* out = reinterpret_cast<quint32*>(frame.scanLine(y)) + clipped.left();
        const auto* in = reinterpret_cast<const quint32*>(picture.constScanLine(row));
        if (row == previousRow)
            std::memcpy(out, previousLine, size_t(width) * sizeof(quint32));
        else if (plainColumns)
            std::memcpy(out, in + columns.front(), size_t(width) * sizeof(quint32));
#ifdef ORRISDECK_STRETCH_AVX2
        else if (vectors)
            StretchRowAvx2(out, in, columns.data(), width, vectorEnd);
#endif
        else
            StretchRowPlain(out, in, columns.data(), width);
        previousRow = row;
        previousLine = out;
    }
#ifdef ORRISDECK_STRETCH_AVX2
    if (vectors)
        StoreFence();
#endif
    return true;
}
