/*
 * Reads the EXIF Orientation of a JPEG or TIFF block and applies it to sizes and images. FromJpeg
 * finds the EXIF segment and hands the TIFF block after its six-byte prefix to FromTiff, and every
 * failure along the way yields Normal. Shown and Upright then use the value so that sizes and
 * pixels agree.
 */
#include "jpeg/ExifOrientation.h"

#include "jpeg/JpegMarkers.h"
#include "jpeg/TiffReader.h"

#include <QTransform>

namespace ExifOrientation {

namespace {

constexpr quint16 OrientationTag = 0x0112;
constexpr quint32 ShortType = 3;
constexpr qsizetype ExifHeader = 6; // "Exif\0\0" in front of the TIFF block

} // namespace

int FromJpeg(const QByteArray& data) {
    JpegMarkers::Segment segment;
    if (!JpegMarkers::FindExifSegment(data, &segment))
        return Normal;
    return FromTiff(reinterpret_cast<const uchar*>(data.constData()) + segment.body + ExifHeader,
                    segment.bodySize - ExifHeader);
}

int FromTiff(const uchar* data, qsizetype size) {
    const TiffReader tiff(data, size);
    if (!tiff.ok())
        return Normal;
    // An IFD entry is 12 bytes: tag, type, count, then the value, so entry + 8 is where a single
    // inline SHORT lies.
    const qsizetype entry = tiff.find(tiff.ifd0(), OrientationTag);
    if (entry < 0 || tiff.type(entry) != ShortType || tiff.count(entry) < 1)
        return Normal;
    const int value = int(tiff.u16(entry + 8));
    // Values outside 1 to 8 count as Normal, so callers only ever see the eight defined
    // orientations.
    return value >= Normal && value <= TurnAnticlock ? value : Normal;
}

bool SwapsSides(int orientation) {
    // Relies on 5 to 8 being exactly the orientations that exchange width and height.
    return orientation >= Transposed && orientation <= TurnAnticlock;
}

bool Mirrors(int orientation) {
    return orientation == MirrorAcross || orientation == MirrorDown || orientation == Transposed ||
           orientation == Transversed;
}

QSize Shown(const QSize& stored, int orientation) {
    // For example, a stored 4000 x 3000 photo with orientation 6 is shown as 3000 x 4000.
    return SwapsSides(orientation) ? stored.transposed() : stored;
}

QSizeF Shown(const QSizeF& stored, int orientation) {
    return SwapsSides(orientation) ? stored.transposed() : stored;
}

QImage Upright(const QImage& image, int orientation) {
    // Quarter turns by QImage::transformed take Qt's tiled rotation, not a general
    // resampling: every pixel lands exactly, and a reduced photo turns in a few ms.
    const auto turned = [](const QImage& from, qreal degrees) {
        return from.transformed(QTransform().rotate(degrees));
    };
    switch (orientation) {
    case MirrorAcross:
        return image.mirrored(true, false);
    case Upsidedown:
        return image.mirrored(true, true);
    case MirrorDown:
        return image.mirrored(false, true);
    case Transposed:
        // The diagonal mirrors are a left-right mirror followed by a quarter turn, so no general
        // transform is needed.
        return turned(image.mirrored(true, false), 270);
    case TurnClockwise:
        return turned(image, 90);
    case Transversed:
        return turned(image.mirrored(true, false), 90);
    case TurnAnticlock:
        return turned(image, 270);
    default:
        return image;
    }
}

} // namespace ExifOrientation
