// The walkers of a JPEG's markers up to its first scan: the segment list that metadata is
// copied by, and the header scan that finds the picture's size and EXIF thumbnail.
#include "FuzzCheck.h"
#include "platform/JpegMarkers.h"
#include "platform/JpegThumbnailScan.h"

#include <cstddef>
#include <cstdint>

namespace {

void ReadSegments(const QByteArray& jpeg) {
    QList<JpegMarkers::Segment> segments;
    qsizetype scan = -1;
    if (!JpegMarkers::ReadHeaderSegments(jpeg, &segments, &scan))
        return;
    // The segments follow one another from the SOI to the scan, inside the data.
    qsizetype at = 2;
    for (const JpegMarkers::Segment& segment : segments) {
        FUZZ_CHECK(segment.offset == at && segment.length >= 2);
        FUZZ_CHECK(quint8(jpeg.at(segment.offset)) == 0xFF);
        at = segment.offset + segment.length;
    }
    FUZZ_CHECK(scan == at && scan + 2 <= jpeg.size());

    // The metadata of the file put on itself leaves it as it was, but for the order of
    // its segments: the same bytes, as long.
    const QByteArray same = JpegMarkers::WithMetadataOf(jpeg, jpeg);
    FUZZ_CHECK(same.size() == jpeg.size());
    FUZZ_CHECK(same.mid(scan) == jpeg.mid(scan));
}

void ScanHeader(const QByteArray& jpeg) {
    const JpegHeaderScan scan = ScanJpegHeader(jpeg);
    if (scan.exifThumbnailOffset >= 0) {
        FUZZ_CHECK(scan.exifThumbnailLength > 0);
        FUZZ_CHECK(scan.exifThumbnailOffset + scan.exifThumbnailLength <= jpeg.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray jpeg =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ReadSegments(jpeg);
    ScanHeader(jpeg);
    return 0;
}
