#pragma once

#include <QSize>

// Pictures whose header claims more pixels than this are refused before decoding: a small
// file can claim 30000 x 30000 and take gigabytes. The limit leaves room for real
// panoramas (20000 x 2000) and large camera files (100 megapixels and more).
constexpr qint64 MaxPicturePixels = 200'000'000;

inline bool PictureSizeAllowed(const QSize& size) {
    return size.width() > 0 && size.height() > 0 &&
           qint64(size.width()) * qint64(size.height()) <= MaxPicturePixels;
}
