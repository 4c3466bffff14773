#include "jpeg/JpegHeaderScan.h"

#include "jpeg/JpegMarkers.h"

#include <cstdint>
#include <cstring>

namespace {

// Bounds-checked reads of a byte range in either byte order.
class ByteView {
public:
    ByteView(const uchar* data, qsizetype size, bool bigEndian = true)
        : data_(data), size_(size), bigEndian_(bigEndian) {}

    qsizetype size() const { return size_; }
    bool has(qsizetype offset, qsizetype count) const {
        return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
    }
    uint32_t u8(qsizetype offset) const { return data_[offset]; }
    uint32_t u16(qsizetype offset) const {
        return bigEndian_ ? (u8(offset) << 8) | u8(offset + 1) : (u8(offset + 1) << 8) | u8(offset);
    }
    uint32_t u32(qsizetype offset) const {
        return bigEndian_ ? (u16(offset) << 16) | u16(offset + 2)
                          : (u16(offset + 2) << 16) | u16(offset);
    }

private:
    const uchar* data_;
    qsizetype size_;
    bool bigEndian_;
};

bool IsFrameMarker(uint32_t marker) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsStandalone(uint32_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// The byte order of a TIFF block from its header; false when it is not one.
bool TiffByteOrder(const uchar* data, qsizetype size, bool* bigEndian) {
    if (size < 8 || data[0] != data[1] || (data[0] != 'M' && data[0] != 'I'))
        return false;
    *bigEndian = data[0] == 'M';
    return ByteView(data, size, *bigEndian).u16(2) == 42;
}

// The value of a SHORT or LONG entry with a count of 1, or -1.
qint64 EntryValue(const ByteView& tiff, qsizetype entry) {
    const uint32_t type = tiff.u16(entry + 2);
    if (tiff.u32(entry + 4) != 1)
        return -1;
    if (type == 3)
        return tiff.u16(entry + 8);
    if (type == 4)
        return tiff.u32(entry + 8);
    return -1;
}

// The number of entries of the IFD at offset ifd, or -1 when they do not all lie in the block.
qsizetype IfdEntries(const ByteView& tiff, qint64 ifd) {
    if (!tiff.has(ifd, 2))
        return -1;
    const qsizetype count = tiff.u16(ifd);
    return tiff.has(ifd + 2, 12 * count) ? count : -1;
}

// Finds the JPEG thumbnail of IFD1 in a TIFF block and the fields that describe it, as
// offsets within the block, or false. Every offset is checked against the block, which
// may be damaged.
bool FindIfd1Thumbnail(const uchar* data, qsizetype size, ExifThumbnailPlace& place) {
    bool bigEndian = false;
    if (!TiffByteOrder(data, size, &bigEndian))
        return false;
    const ByteView tiff(data, size, bigEndian);

    const qsizetype ifd0 = tiff.u32(4);
    if (!tiff.has(ifd0, 2))
        return false;
    const qsizetype ifd0Entries = tiff.u16(ifd0);
    const qsizetype next = ifd0 + 2 + 12 * ifd0Entries;
    if (!tiff.has(next, 4))
        return false;
    const qsizetype ifd1 = tiff.u32(next);
    const qsizetype ifd1Entries = ifd1 == 0 ? -1 : IfdEntries(tiff, ifd1);
    if (ifd1Entries < 0)
        return false;

    qint64 start = -1;
    qint64 count = -1;
    place.widthEntry = place.heightEntry = -1;
    for (qsizetype i = 0; i < ifd1Entries; ++i) {
        const qsizetype entry = ifd1 + 2 + 12 * i;
        const uint32_t tag = tiff.u16(entry);
        if (tag == 0x0201) { // JPEGInterchangeFormat
            start = EntryValue(tiff, entry);
            place.offsetEntry = entry;
        } else if (tag == 0x0202) { // JPEGInterchangeFormatLength
            count = EntryValue(tiff, entry);
            place.lengthEntry = entry;
        } else if (tag == 0x0100 && EntryValue(tiff, entry) >= 0) { // ImageWidth
            place.widthEntry = entry;
        } else if (tag == 0x0101 && EntryValue(tiff, entry) >= 0) { // ImageLength
            place.heightEntry = entry;
        }
    }
    if (start <= 0 || count <= 0 || !tiff.has(start, count))
        return false;
    place.bigEndian = bigEndian;
    place.ifd0Next = next;
    place.start = start;
    place.length = count;
    return true;
}

// Finds PixelXDimension and PixelYDimension in the Exif IFD that IFD0 points to.
bool FindPixelSize(const uchar* data, qsizetype size, ExifPixelSizePlace& place) {
    bool bigEndian = false;
    if (!TiffByteOrder(data, size, &bigEndian))
        return false;
    const ByteView tiff(data, size, bigEndian);
    const qsizetype ifd0 = tiff.u32(4);
    const qsizetype ifd0Entries = IfdEntries(tiff, ifd0);
    qint64 exifIfd = -1;
    for (qsizetype i = 0; i < ifd0Entries; ++i) {
        const qsizetype entry = ifd0 + 2 + 12 * i;
        if (tiff.u16(entry) == 0x8769) // the Exif IFD's offset
            exifIfd = EntryValue(tiff, entry);
    }
    const qsizetype exifEntries = exifIfd > 0 ? IfdEntries(tiff, exifIfd) : -1;
    place.widthEntry = place.heightEntry = -1;
    for (qsizetype i = 0; i < exifEntries; ++i) {
        const qsizetype entry = exifIfd + 2 + 12 * i;
        const uint32_t tag = tiff.u16(entry);
        const qint64 value = EntryValue(tiff, entry);
        if (tag == 0xA002 && value >= 0) {
            place.widthEntry = entry;
            place.width = quint32(value);
        } else if (tag == 0xA003 && value >= 0) {
            place.heightEntry = entry;
            place.height = quint32(value);
        }
    }
    place.bigEndian = bigEndian;
    return place.widthEntry >= 0 && place.heightEntry >= 0;
}

bool IsExifSegment(const char* body, qsizetype bodySize) {
    return bodySize > 6 && std::memcmp(body, "Exif\0\0", 6) == 0;
}

// The frame header: size, then per component an id, the sampling factors and a table.
void ReadFrame(const ByteView& bytes, uint32_t marker, qsizetype body, qsizetype bodySize,
               JpegHeaderScan& scan) {
    scan.size = QSize(int(bytes.u16(body + 3)), int(bytes.u16(body + 1)));
    scan.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    scan.components = int(bytes.u8(body + 5));
    scan.maxHorizontalSampling = scan.maxVerticalSampling = 1;
    for (int i = 0; i < scan.components && 6 + 3 * i + 2 < bodySize; ++i) {
        const uint32_t factors = bytes.u8(body + 6 + 3 * i + 1);
        scan.maxHorizontalSampling = qMax(scan.maxHorizontalSampling, int(factors >> 4));
        scan.maxVerticalSampling = qMax(scan.maxVerticalSampling, int(factors & 0x0F));
    }
}

} // namespace

JpegHeaderScan ScanJpegHeader(const QByteArray& data) {
    JpegHeaderScan scan;
    const ByteView bytes(reinterpret_cast<const uchar*>(data.constData()), data.size());
    if (!bytes.has(0, 2) || bytes.u16(0) != 0xFFD8)
        return scan;

    qsizetype pos = 2;
    for (;;) {
        if (!bytes.has(pos, 2)) {
            scan.result = JpegHeaderScan::Result::Truncated;
            return scan;
        }
        if (bytes.u8(pos) != 0xFF) { // stray bytes: go on at the next marker
            ++scan.strayBytes;
            ++pos;
            continue;
        }
        uint32_t marker = bytes.u8(pos + 1);
        if (marker == 0xFF) { // fill byte before a marker
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) { // start of scan, end of image
            scan.result = JpegHeaderScan::Result::Complete;
            return scan;
        }
        if (IsStandalone(marker)) {
            pos += 2;
            continue;
        }
        if (!bytes.has(pos + 2, 2)) {
            scan.result = JpegHeaderScan::Result::Truncated;
            return scan;
        }
        const qsizetype length = bytes.u16(pos + 2); // includes its own two bytes
        if (length < 2)
            return scan;
        const qsizetype body = pos + 4;
        const qsizetype bodySize = length - 2;
        if (!bytes.has(body, bodySize)) {
            scan.result = JpegHeaderScan::Result::Truncated;
            return scan;
        }
        if (IsFrameMarker(marker) && bodySize >= 6) {
            ReadFrame(bytes, marker, body, bodySize, scan);
        } else if (marker == 0xE1 && scan.exifThumbnailOffset < 0 &&
                   IsExifSegment(data.constData() + body, bodySize)) {
            const auto* tiff = reinterpret_cast<const uchar*>(data.constData()) + body + 6;
            ExifThumbnailPlace place;
            if (FindIfd1Thumbnail(tiff, bodySize - 6, place)) {
                scan.exifThumbnailOffset = body + 6 + place.start;
                scan.exifThumbnailLength = place.length;
            }
        }
        pos = body + bodySize;
    }
}

namespace {

// The first EXIF segment among the segments in front of the compressed data.
bool FirstExifSegment(const QByteArray& jpeg, JpegMarkers::Segment* found) {
    QList<JpegMarkers::Segment> segments;
    qsizetype scan = 0;
    if (!JpegMarkers::ReadHeaderSegments(jpeg, &segments, &scan))
        return false;
    for (const JpegMarkers::Segment& segment : segments) {
        // The marker and length take 4 bytes, then "Exif\0\0" and the TIFF block.
        if (segment.marker == 0xE1 && segment.length >= 4 + 6 &&
            IsExifSegment(jpeg.constData() + segment.offset + 4, segment.length - 4)) {
            *found = segment;
            return true;
        }
    }
    return false;
}

} // namespace

bool FindExifThumbnail(const QByteArray& jpeg, ExifThumbnailPlace* place) {
    JpegMarkers::Segment segment;
    if (!FirstExifSegment(jpeg, &segment))
        return false;
    *place = ExifThumbnailPlace();
    place->segment = segment.offset;
    place->segmentLength = segment.length;
    place->tiff = segment.offset + 10;
    const auto* tiff = reinterpret_cast<const uchar*>(jpeg.constData()) + place->tiff;
    return FindIfd1Thumbnail(tiff, segment.length - 10, *place);
}

bool FindExifPixelSize(const QByteArray& jpeg, ExifPixelSizePlace* place) {
    JpegMarkers::Segment segment;
    if (!FirstExifSegment(jpeg, &segment))
        return false;
    *place = ExifPixelSizePlace();
    place->tiff = segment.offset + 10;
    const auto* tiff = reinterpret_cast<const uchar*>(jpeg.constData()) + place->tiff;
    return FindPixelSize(tiff, segment.length - 10, *place);
}
