// The readers of a JPEG's EXIF block: its Orientation, the place of its thumbnail and of
// the recorded picture size, and the edits a quarter turn makes at those places.
#include "FuzzCheck.h"
#include "platform/ExifOrientation.h"
#include "platform/ExifThumbnailEdit.h"
#include "platform/JpegMarkers.h"
#include "platform/JpegThumbnailScan.h"

#include <QtEndian>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

int SegmentCount(const QByteArray& jpeg) {
    QList<JpegMarkers::Segment> segments;
    qsizetype scan = 0;
    return JpegMarkers::ReadHeaderSegments(jpeg, &segments, &scan) ? int(segments.size()) : -1;
}

// An entry of 12 bytes inside the TIFF block.
bool EntryInside(qsizetype entry, qsizetype blockSize) {
    return entry >= 0 && entry + 12 <= blockSize;
}

// A number of the TIFF block at offset, which must lie inside it.
quint32 Number(const char* block, qsizetype offset, int bytes, bool bigEndian) {
    if (bytes == 2)
        return bigEndian ? qFromBigEndian<quint16>(block + offset)
                         : qFromLittleEndian<quint16>(block + offset);
    return bigEndian ? qFromBigEndian<quint32>(block + offset)
                     : qFromLittleEndian<quint32>(block + offset);
}

void EditThumbnail(const QByteArray& jpeg) {
    ExifThumbnailPlace place;
    if (!FindExifThumbnail(jpeg, &place))
        return;
    const qsizetype block = place.segmentLength - 10;
    FUZZ_CHECK(place.segment >= 2 && place.segment + place.segmentLength <= jpeg.size());
    FUZZ_CHECK(place.start > 0 && place.length > 0 && place.start + place.length <= block);
    FUZZ_CHECK(EntryInside(place.offsetEntry, block) && EntryInside(place.lengthEntry, block));
    FUZZ_CHECK(place.ifd0Next >= 0 && place.ifd0Next + 4 <= block);
    FUZZ_CHECK(place.widthEntry < 0 || EntryInside(place.widthEntry, block));
    FUZZ_CHECK(place.heightEntry < 0 || EntryInside(place.heightEntry, block));

    // A smaller thumbnail, one of the same size and a larger one: the file keeps its
    // segments whatever the block looks like. Where the thumbnail's bytes lie after IFD0
    // and IFD1, as they do in files that are not damaged, the new one is found in its place.
    const char* tiff = jpeg.constData() + place.tiff;
    const qsizetype ifd1 = Number(tiff, place.ifd0Next, 4, place.bigEndian);
    const qsizetype ifdsEnd = std::max(
        place.ifd0Next + 4, ifd1 + 2 + 12 * qsizetype(Number(tiff, ifd1, 2, place.bigEndian)) + 4);
    const QByteArray stored = jpeg.mid(place.tiff + place.start, place.length);
    const int segments = SegmentCount(jpeg);
    for (const QByteArray& thumbnail :
         {stored.left(std::max<qsizetype>(1, stored.size() / 2)), stored, stored + stored}) {
        const QByteArray replaced = ExifThumbnailEdit::Replaced(jpeg, place, thumbnail, {7, 5});
        if (replaced.isEmpty())
            continue;
        FUZZ_CHECK(SegmentCount(replaced) == segments);
        ExifThumbnailPlace found;
        if (place.start >= ifdsEnd) {
            FUZZ_CHECK(FindExifThumbnail(replaced, &found));
            FUZZ_CHECK(replaced.mid(found.tiff + found.start, found.length) == thumbnail);
        }
    }
    // Without the link to the thumbnail's IFD, no thumbnail is found.
    ExifThumbnailPlace none;
    FUZZ_CHECK(!FindExifThumbnail(ExifThumbnailEdit::Removed(jpeg, place), &none));
}

void SwapPixelSize(const QByteArray& jpeg) {
    ExifPixelSizePlace place;
    if (!FindExifPixelSize(jpeg, &place))
        return;
    FUZZ_CHECK(place.tiff >= 12 && place.tiff < jpeg.size());
    FUZZ_CHECK(EntryInside(place.widthEntry, jpeg.size() - place.tiff));
    FUZZ_CHECK(EntryInside(place.heightEntry, jpeg.size() - place.tiff));
    // Swapped twice, the values are as they were: each write lands on its entry's value
    // in the block's byte order, or both are left.
    QByteArray swapped = jpeg;
    ExifThumbnailEdit::SwapPixelSize(swapped, place);
    ExifPixelSizePlace back = place;
    std::swap(back.width, back.height);
    ExifThumbnailEdit::SwapPixelSize(swapped, back);
    FUZZ_CHECK(swapped == jpeg);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray jpeg =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const int orientation = ExifOrientation::FromJpeg(jpeg);
    FUZZ_CHECK(orientation >= ExifOrientation::Normal &&
               orientation <= ExifOrientation::TurnAnticlock);
    EditThumbnail(jpeg);
    SwapPixelSize(jpeg);
    return 0;
}
