#include "ExifThumbnailEdit.h"

#include <QtEndian>
#include <algorithm>

namespace ExifThumbnailEdit {

namespace {

constexpr qsizetype MaxSegmentLength = 0xFFFF; // the length field, itself included
constexpr int ShortType = 3;

void PutNumber(char* at, quint32 value, int bytes, bool bigEndian) {
    if (bytes == 2) {
        bigEndian ? qToBigEndian<quint16>(quint16(value), at)
                  : qToLittleEndian<quint16>(quint16(value), at);
    } else {
        bigEndian ? qToBigEndian<quint32>(value, at) : qToLittleEndian<quint32>(value, at);
    }
}

int TypeOf(const QByteArray& tiff, qsizetype entry, bool bigEndian) {
    const char* at = tiff.constData() + entry + 2;
    return bigEndian ? qFromBigEndian<quint16>(at) : qFromLittleEndian<quint16>(at);
}

// Sets the value of a SHORT or LONG entry with a count of 1.
void SetEntry(QByteArray& tiff, qsizetype entry, quint32 value, bool bigEndian) {
    const int bytes = TypeOf(tiff, entry, bigEndian) == ShortType ? 2 : 4;
    PutNumber(tiff.data() + entry + 8, value, bytes, bigEndian);
}

// jpeg with its EXIF segment's TIFF block replaced by tiff.
QByteArray WithTiff(const QByteArray& jpeg, const ExifThumbnailPlace& place,
                    const QByteArray& tiff) {
    const qsizetype length = 2 + 6 + tiff.size();  // length field, "Exif\0\0", block
    QByteArray result = jpeg.left(place.tiff - 8); // up to the marker, fill bytes included
    result.append(char(length >> 8)).append(char(length & 0xFF));
    result.append(jpeg.constData() + place.tiff - 6, 6);
    result.append(tiff);
    result.append(jpeg.mid(place.segment + place.segmentLength));
    return result;
}

} // namespace

QByteArray Replaced(const QByteArray& jpeg, const ExifThumbnailPlace& place,
                    const QByteArray& thumbnail, const QSize& size) {
    QByteArray tiff = jpeg.mid(place.tiff, place.segment + place.segmentLength - place.tiff);
    const qsizetype end = place.start + place.length;
    // Only padding after it: the thumbnail ends the block and may grow or shrink there.
    const bool last =
        std::all_of(tiff.cbegin() + end, tiff.cend(), [](char byte) { return byte == 0; });
    // The bytes from the old thumbnail's start up to its end, or to the end of the block
    // when it is the last, are rewritten. In a damaged block the entries that describe the
    // thumbnail can lie among them: set there, they would land in the new thumbnail or
    // outside the block.
    const qsizetype rewrittenEnd = last ? tiff.size() : end;
    for (const qsizetype entry :
         {place.offsetEntry, place.lengthEntry, place.widthEntry, place.heightEntry}) {
        if (entry >= 0 && entry + 12 > place.start && entry < rewrittenEnd)
            return {};
    }
    qsizetype start = place.start;
    if (last) {
        tiff.truncate(start);
    } else {
        // The old place is cleared; the new thumbnail goes back there when it fits, else
        // after the end of the block, at an even offset as TIFF wants.
        std::fill(tiff.begin() + start, tiff.begin() + end, '\0');
        if (thumbnail.size() > place.length) {
            start = tiff.size() + tiff.size() % 2;
            tiff.resize(start);
        }
    }
    if (start + thumbnail.size() > tiff.size())
        tiff.resize(start + thumbnail.size());
    tiff.replace(start, thumbnail.size(), thumbnail);
    if (2 + 6 + tiff.size() > MaxSegmentLength)
        return {};
    SetEntry(tiff, place.offsetEntry, quint32(start), place.bigEndian);
    SetEntry(tiff, place.lengthEntry, quint32(thumbnail.size()), place.bigEndian);
    if (place.widthEntry >= 0)
        SetEntry(tiff, place.widthEntry, quint32(size.width()), place.bigEndian);
    if (place.heightEntry >= 0)
        SetEntry(tiff, place.heightEntry, quint32(size.height()), place.bigEndian);
    return WithTiff(jpeg, place, tiff);
}

QByteArray Removed(const QByteArray& jpeg, const ExifThumbnailPlace& place) {
    QByteArray result = jpeg;
    PutNumber(result.data() + place.tiff + place.ifd0Next, 0, 4, place.bigEndian);
    return result;
}

void SwapPixelSize(QByteArray& jpeg, const ExifPixelSizePlace& place) {
    // The entries' offsets in the file: the helpers take any block and an offset in it.
    const qsizetype width = place.tiff + place.widthEntry;
    const qsizetype height = place.tiff + place.heightEntry;
    const auto fits = [&](qsizetype entry, quint32 value) {
        return TypeOf(jpeg, entry, place.bigEndian) != ShortType || value <= 0xFFFF;
    };
    if (!fits(width, place.height) || !fits(height, place.width))
        return;
    SetEntry(jpeg, width, place.height, place.bigEndian);
    SetEntry(jpeg, height, place.width, place.bigEndian);
}

} // namespace ExifThumbnailEdit
