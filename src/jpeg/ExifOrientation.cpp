#include "jpeg/ExifOrientation.h"

#include "jpeg/JpegMarkers.h"

#include <QFile>
#include <QFileInfo>
#include <QTransform>
#include <cstring>

namespace ExifOrientation {

namespace {

constexpr quint16 OrientationTag = 0x0112;
constexpr quint16 ShortType = 3;
constexpr int App1 = 0xE1;

// Bounds-checked reads of a TIFF block in its own byte order.
class TiffBytes {
public:
    TiffBytes(const uchar* data, qsizetype size, bool bigEndian)
        : data_(data), size_(size), bigEndian_(bigEndian) {}

    bool has(qint64 offset, qint64 count) const {
        return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
    }
    quint32 u16(qsizetype at) const {
        return bigEndian_ ? (quint32(data_[at]) << 8) | data_[at + 1]
                          : (quint32(data_[at + 1]) << 8) | data_[at];
    }
    quint32 u32(qsizetype at) const {
        return bigEndian_ ? (u16(at) << 16) | u16(at + 2) : (u16(at + 2) << 16) | u16(at);
    }

private:
    const uchar* data_;
    qsizetype size_;
    bool bigEndian_;
};

// The Orientation entry of IFD0 in a TIFF block; Normal when it is absent or unusable.
int FromTiff(const uchar* data, qsizetype size) {
    if (size < 8)
        return Normal;
    bool bigEndian = false;
    if (std::memcmp(data, "MM", 2) == 0)
        bigEndian = true;
    else if (std::memcmp(data, "II", 2) != 0)
        return Normal;
    const TiffBytes tiff(data, size, bigEndian);
    if (tiff.u16(2) != 42)
        return Normal;
    const qint64 ifd0 = tiff.u32(4);
    if (!tiff.has(ifd0, 2))
        return Normal;
    const qint64 entries = tiff.u16(qsizetype(ifd0));
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 entry = ifd0 + 2 + 12 * i;
        if (!tiff.has(entry, 12))
            return Normal;
        if (tiff.u16(qsizetype(entry)) != OrientationTag)
            continue;
        if (tiff.u16(qsizetype(entry + 2)) != ShortType || tiff.u32(qsizetype(entry + 4)) < 1)
            return Normal;
        const int value = int(tiff.u16(qsizetype(entry + 8)));
        return value >= Normal && value <= TurnAnticlock ? value : Normal;
    }
    return Normal;
}

} // namespace

int FromJpeg(const QByteArray& data) {
    QList<JpegMarkers::Segment> segments;
    qsizetype scan = 0;
    if (!JpegMarkers::ReadHeaderSegments(data, &segments, &scan))
        return Normal;
    for (const JpegMarkers::Segment& segment : segments) {
        // Marker (2), length (2), "Exif\0\0" (6), then the TIFF block.
        constexpr qsizetype Head = 4 + 6;
        if (segment.marker != App1 || segment.length <= Head ||
            std::memcmp(data.constData() + segment.offset + 4, "Exif\0\0", 6) != 0)
            continue;
        const auto* tiff = reinterpret_cast<const uchar*>(data.constData()) + segment.offset + Head;
        return FromTiff(tiff, segment.length - Head);
    }
    return Normal;
}

int FromFile(const QString& path) {
    // Only plain files: opening a named pipe would wait for a writer.
    if (!QFileInfo(path).isFile())
        return Normal;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return Normal;
    // Mapped, only the pages of the head are read from disk.
    if (const uchar* mapped = file.map(0, file.size()))
        return FromJpeg(
            QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file.size())));
    return FromJpeg(file.readAll());
}

bool SwapsSides(int orientation) {
    return orientation >= Transposed && orientation <= TurnAnticlock;
}

bool Mirrors(int orientation) {
    return orientation == MirrorAcross || orientation == MirrorDown || orientation == Transposed ||
           orientation == Transversed;
}

QSize Shown(const QSize& stored, int orientation) {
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
