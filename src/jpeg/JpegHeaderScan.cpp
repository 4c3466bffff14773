/*
 * Finds, in the marker segments in front of a JPEG's compressed data, the frame's size, component
 * count, largest sampling factors and coding kind, and where the EXIF thumbnail and pixel-size
 * fields lie. ScanJpegHeader makes one pass over the segments with JpegMarkers::Walker. It reads
 * every frame header it meets and only the first EXIF block, whose TIFF data starts six bytes into
 * the APP1 payload and is parsed with TiffReader. FindExifThumbnail and FindExifPixelSize look up
 * the EXIF segment on their own. They report the TIFF block's offset in the file, and the entries'
 * offsets within that block.
 */
#include "jpeg/JpegHeaderScan.h"

#include "jpeg/JpegMarkers.h"
#include "jpeg/TiffReader.h"

namespace {

constexpr qsizetype ExifHeader = 6; // "Exif\0\0" in front of the TIFF block

quint32 Big16(const uchar* at) {
    return (quint32(at[0]) << 8) | at[1];
}

// Finds the JPEG thumbnail of IFD1 in a TIFF block and the fields that describe it, as
// offsets within the block, or false.
bool FindIfd1Thumbnail(const uchar* data, qsizetype size, ExifThumbnailPlace& place) {
    const TiffReader tiff(data, size);
    const TiffReader::Ifd ifd0 = tiff.ifd0();
    const TiffReader::Ifd ifd1 = tiff.ifd1();
    // IFD1 must parse: without it there is no thumbnail, however sound IFD0 is.
    if (!ifd1.ok())
        return false;
    place.offsetEntry = tiff.find(ifd1, 0x0201); // JPEGInterchangeFormat
    place.lengthEntry = tiff.find(ifd1, 0x0202); // JPEGInterchangeFormatLength
    if (place.offsetEntry < 0 || place.lengthEntry < 0)
        return false;
    const qint64 start = tiff.value(place.offsetEntry);
    const qint64 count = tiff.value(place.lengthEntry);
    // A zero or negative offset or length is refused, as is a range that tiff.has rejects, so an
    // absent pointer gives false rather than a place.
    if (start <= 0 || count <= 0 || !tiff.has(start, count))
        return false;
    // Width and height are optional: a missing tag, or a value read as negative, gives -1 while
    // the thumbnail is still found.
    const auto sizeEntry = [&](quint16 tag) {
        const qsizetype entry = tiff.find(ifd1, tag);
        return entry >= 0 && tiff.value(entry) >= 0 ? entry : -1;
    };
    place.widthEntry = sizeEntry(0x0100);  // ImageWidth
    place.heightEntry = sizeEntry(0x0101); // ImageLength
    place.bigEndian = tiff.bigEndian();
    // entry(count) is the slot one past IFD0's last entry, which is where IFD0's link to IFD1 is
    // taken to lie.
    place.ifd0Next = ifd0.entry(ifd0.count);
    place.start = start;
    place.length = count;
    return true;
}

// Finds PixelXDimension and PixelYDimension in the Exif IFD that IFD0 points to.
bool FindPixelSize(const uchar* data, qsizetype size, ExifPixelSizePlace& place) {
    const TiffReader tiff(data, size);
    const TiffReader::Ifd exif = tiff.exifIfd();
    // Both entries are required here; a missing entry or a negative read gives -1 and leaves that
    // value at zero.
    const auto sizeEntry = [&](quint16 tag, quint32* value) {
        const qsizetype entry = tiff.find(exif, tag);
        const qint64 read = entry >= 0 ? tiff.value(entry) : -1;
        if (read < 0)
            return qsizetype(-1);
        *value = quint32(read);
        return entry;
    };
    place.widthEntry = sizeEntry(0xA002, &place.width);
    place.heightEntry = sizeEntry(0xA003, &place.height);
    place.bigEndian = tiff.bigEndian();
    return place.widthEntry >= 0 && place.heightEntry >= 0;
}

// The frame header: size, then per component an id, the sampling factors and a table.
void ReadFrame(const uchar* body, qsizetype bodySize, int marker, JpegHeaderScan& scan) {
    // Height comes first in the frame header: bytes 1 and 2 are the line count and bytes 3 and 4
    // the samples per line. The precision in byte 0 is not checked.
    scan.size = QSize(int(Big16(body + 3)), int(Big16(body + 1)));
    // SOF2, SOF6, SOF10 and SOF14 are the progressive frame types, Huffman or arithmetic coded,
    // differential or not.
    scan.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    scan.components = int(body[5]);
    // Reset on each call, so a later frame header replaces an earlier one rather than merging its
    // factors into it.
    scan.maxHorizontalSampling = scan.maxVerticalSampling = 1;
    // The bound stops at the last component whose factor byte lies inside the body, so a short
    // segment gives the largest factors of the components it does hold, while the count is kept as
    // stated.
    for (int i = 0; i < scan.components && 6 + 3 * i + 2 < bodySize; ++i) {
        const int factors = body[6 + 3 * i + 1];
        scan.maxHorizontalSampling = qMax(scan.maxHorizontalSampling, factors >> 4);
        scan.maxVerticalSampling = qMax(scan.maxVerticalSampling, factors & 0x0F);
    }
}

const uchar* TiffOf(const QByteArray& jpeg, const JpegMarkers::Segment& segment) {
    return reinterpret_cast<const uchar*>(jpeg.constData()) + segment.body + ExifHeader;
}

} // namespace

JpegHeaderScan ScanJpegHeader(const QByteArray& data) {
    JpegHeaderScan scan;
    JpegMarkers::Walker walk(data);
    JpegMarkers::Segment segment;
    bool exifSeen = false;
    while (walk.next(&segment)) {
        const auto* body = reinterpret_cast<const uchar*>(data.constData()) + segment.body;
        // A frame body under six bytes cannot hold the size and the component count, so it is
        // passed over.
        if (JpegMarkers::IsFrame(segment.marker) && segment.bodySize >= 6) {
            ReadFrame(body, segment.bodySize, segment.marker, scan);
        } else if (!exifSeen && JpegMarkers::IsExif(data, segment)) {
            exifSeen = true; // only the first EXIF block counts, as for every other reader
            ExifThumbnailPlace place;
            if (FindIfd1Thumbnail(TiffOf(data, segment), segment.bodySize - ExifHeader, place)) {
                // Turns the thumbnail's offset within the TIFF block into an offset within the
                // whole file.
                scan.exifThumbnailOffset = segment.body + ExifHeader + place.start;
                scan.exifThumbnailLength = place.length;
            }
        }
    }
    scan.strayBytes = walk.strayBytes();
    switch (walk.end()) {
    case JpegMarkers::End::Scan:
        scan.result = JpegHeaderScan::Result::Complete;
        break;
    case JpegMarkers::End::Truncated:
        scan.result = JpegHeaderScan::Result::Truncated;
        break;
    // An end of image before any scan leaves no compressed data to point at, so it counts as
    // invalid.
    case JpegMarkers::End::EndOfImage:
    case JpegMarkers::End::Invalid:
        scan.result = JpegHeaderScan::Result::Invalid;
        break;
    }
    if (scan.result != JpegHeaderScan::Result::Complete) {
        // Metadata counts only in a whole header.
        scan.exifThumbnailOffset = -1;
        scan.exifThumbnailLength = 0;
    }
    return scan;
}

// Resets place, then sets the segment's span and TIFF offset before the lookup, so these are
// filled even when false comes from the thumbnail search itself.
bool FindExifThumbnail(const QByteArray& jpeg, ExifThumbnailPlace* place) {
    JpegMarkers::Segment segment;
    if (!JpegMarkers::FindExifSegment(jpeg, &segment))
        return false;
    *place = ExifThumbnailPlace();
    place->segment = segment.offset;
    place->segmentLength = segment.length;
    place->tiff = segment.body + ExifHeader;
    return FindIfd1Thumbnail(TiffOf(jpeg, segment), segment.bodySize - ExifHeader, *place);
}

bool FindExifPixelSize(const QByteArray& jpeg, ExifPixelSizePlace* place) {
    JpegMarkers::Segment segment;
    if (!JpegMarkers::FindExifSegment(jpeg, &segment))
        return false;
    *place = ExifPixelSizePlace();
    place->tiff = segment.body + ExifHeader;
    return FindPixelSize(TiffOf(jpeg, segment), segment.bodySize - ExifHeader, *place);
}
