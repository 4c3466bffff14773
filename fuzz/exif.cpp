// The readers of a JPEG's EXIF block: the TIFF reader itself, the Orientation, the place of
// the thumbnail and of the recorded picture size, and the edits a quarter turn makes there.
#include "FuzzCheck.h"
#include "jpeg/ExifOrientation.h"
#include "jpeg/ExifThumbnailEdit.h"
#include "jpeg/JpegHeaderScan.h"
#include "jpeg/JpegMarkers.h"
#include "jpeg/TiffReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr qsizetype ExifHeader = 6; // "Exif\0\0" in front of the TIFF block

int SegmentCount(const QByteArray& jpeg) {
    QList<JpegMarkers::Segment> segments;
    qsizetype scan = 0;
    return JpegMarkers::ReadHeaderSegments(jpeg, &segments, &scan) ? int(segments.size()) : -1;
}

// An entry of 12 bytes inside the TIFF block.
bool EntryInside(qsizetype entry, qsizetype blockSize) {
    return entry >= 0 && entry + 12 <= blockSize;
}

// Every IFD the reader gives lies after the header and inside the block with all its
// entries, and every entry found for a tag is one of them.
void ReadIfds(const QByteArray& jpeg) {
    JpegMarkers::Segment segment;
    if (!JpegMarkers::FindExifSegment(jpeg, &segment))
        return;
    const qsizetype size = segment.bodySize - ExifHeader;
    const TiffReader tiff(
        reinterpret_cast<const uchar*>(jpeg.constData()) + segment.body + ExifHeader, size);
    const TiffReader::Ifd ifds[] = {tiff.ifd0(), tiff.ifd1(), tiff.exifIfd()};
    FUZZ_CHECK(tiff.ok() || (!ifds[0].ok() && !ifds[1].ok() && !ifds[2].ok()));
    for (const TiffReader::Ifd& ifd : ifds) {
        if (!ifd.ok())
            continue;
        FUZZ_CHECK(ifd.offset >= 8 && ifd.entry(ifd.count) <= size);
        for (const quint16 tag : {0x0112, 0x0201, 0x0202, 0x8769, 0xA002}) {
            const qsizetype entry = tiff.find(ifd, tag);
            FUZZ_CHECK(entry < 0 || (entry >= ifd.entry(0) && entry < ifd.entry(ifd.count) &&
                                     tiff.u16(entry) == tag));
            if (entry >= 0)
                tiff.value(entry);
        }
    }
    // Neither the thumbnail's IFD nor the Exif IFD leads back to IFD0.
    FUZZ_CHECK(!ifds[1].ok() || ifds[1].offset != ifds[0].offset);
    FUZZ_CHECK(!ifds[2].ok() || ifds[2].offset != ifds[0].offset);
}

void EditThumbnail(const QByteArray& jpeg) {
    ExifThumbnailPlace place;
    if (!FindExifThumbnail(jpeg, &place))
        return;
    const qsizetype block = place.segment + place.segmentLength - place.tiff;
    FUZZ_CHECK(place.segment >= 2 && place.segment + place.segmentLength <= jpeg.size());
    FUZZ_CHECK(place.tiff > place.segment && block > 0);
    FUZZ_CHECK(place.start > 0 && place.length > 0 && place.start + place.length <= block);
    FUZZ_CHECK(EntryInside(place.offsetEntry, block) && EntryInside(place.lengthEntry, block));
    FUZZ_CHECK(place.ifd0Next >= 0 && place.ifd0Next + 4 <= block);
    FUZZ_CHECK(place.widthEntry < 0 || EntryInside(place.widthEntry, block));
    FUZZ_CHECK(place.heightEntry < 0 || EntryInside(place.heightEntry, block));

    // A smaller thumbnail, one of the same size and a larger one: the file keeps its
    // segments whatever the block looks like. Where IFD1 lies after IFD0 and the thumbnail after
    // both, as they do in files that are not damaged, the new one is found in its place.
    const TiffReader tiff(reinterpret_cast<const uchar*>(jpeg.constData()) + place.tiff, block);
    const TiffReader::Ifd ifd1 = tiff.ifd1();
    const qsizetype ifdsEnd = std::max(place.ifd0Next, ifd1.entry(ifd1.count)) + 4;
    const bool apart = ifd1.offset >= place.ifd0Next + 4; // IFD1 does not run over IFD0
    const QByteArray stored = jpeg.mid(place.tiff + place.start, place.length);
    const int segments = SegmentCount(jpeg);
    for (const QByteArray& thumbnail :
         {stored.left(std::max<qsizetype>(1, stored.size() / 2)), stored, stored + stored}) {
        const QByteArray replaced = ExifThumbnailEdit::Replaced(jpeg, place, thumbnail, {7, 5});
        if (replaced.isEmpty())
            continue;
        FUZZ_CHECK(SegmentCount(replaced) == segments);
        // The block stays where it was, and the entry giving the length holds the new one.
        JpegMarkers::Segment exif;
        FUZZ_CHECK(JpegMarkers::FindExifSegment(replaced, &exif));
        FUZZ_CHECK(exif.body + ExifHeader == place.tiff);
        const TiffReader edited(reinterpret_cast<const uchar*>(replaced.constData()) + place.tiff,
                                exif.bodySize - ExifHeader);
        FUZZ_CHECK(edited.has(place.lengthEntry, 12) &&
                   edited.value(place.lengthEntry) == thumbnail.size());
        ExifThumbnailPlace found;
        if (apart && place.start >= ifdsEnd) {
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
    ReadIfds(jpeg);
    EditThumbnail(jpeg);
    SwapPixelSize(jpeg);
    return 0;
}
