// The walk of a JPEG's markers up to its first scan, and the readers built on it: the
// segment list that metadata is copied by, the header scan that finds the picture's size
// and EXIF thumbnail, and the EXIF segment and thumbnail finders, which must agree.
#include "FuzzCheck.h"
#include "jpeg/JpegHeaderScan.h"
#include "jpeg/JpegMarkers.h"

#include <cstddef>
#include <cstdint>

namespace {

using JpegMarkers::End;

// Walks the header: the segments lie inside the data in file order, each a marker with
// its body at its end, and the bytes between them are the stray bytes the walk counts.
JpegMarkers::Walker Walk(const QByteArray& jpeg, QList<JpegMarkers::Segment>* segments) {
    JpegMarkers::Walker walk(jpeg);
    JpegMarkers::Segment segment;
    qsizetype at = 2;
    qsizetype between = 0;
    while (walk.next(&segment)) {
        FUZZ_CHECK(segment.offset >= at && quint8(jpeg.at(segment.offset)) == 0xFF);
        FUZZ_CHECK(segment.body >= segment.offset + 2 && segment.bodySize >= 0);
        FUZZ_CHECK(segment.body + segment.bodySize == segment.offset + segment.length);
        FUZZ_CHECK(segment.offset + segment.length <= jpeg.size());
        between += segment.offset - at;
        at = segment.offset + segment.length;
        segments->append(segment);
    }
    FUZZ_CHECK(!walk.next(&segment));
    if (walk.end() == End::Scan) {
        FUZZ_CHECK(walk.scanOffset() >= at && walk.scanOffset() + 2 <= jpeg.size());
        FUZZ_CHECK(walk.strayBytes() == between + walk.scanOffset() - at);
    }
    return walk;
}

void ReadHeader(const QByteArray& jpeg) {
    QList<JpegMarkers::Segment> walked;
    const JpegMarkers::Walker walk = Walk(jpeg, &walked);

    // The segment list is the walk's, for a header that reaches the scan.
    QList<JpegMarkers::Segment> listed;
    qsizetype scan = -1;
    const bool whole = JpegMarkers::ReadHeaderSegments(jpeg, &listed, &scan);
    FUZZ_CHECK(whole == (walk.end() == End::Scan));
    if (whole) {
        FUZZ_CHECK(listed.size() == walked.size() && scan == walk.scanOffset());
        // The file's metadata put on itself leaves its segments and scan as they were,
        // without the stray bytes between them.
        const QByteArray same = JpegMarkers::WithMetadataOf(jpeg, jpeg);
        FUZZ_CHECK(same.size() == jpeg.size() - walk.strayBytes());
        FUZZ_CHECK(same.right(jpeg.size() - scan) == jpeg.mid(scan));
    }

    // The header scan reads the same walk, and finds the thumbnail the EXIF edit would.
    const JpegHeaderScan header = ScanJpegHeader(jpeg);
    FUZZ_CHECK((header.result == JpegHeaderScan::Result::Complete) == whole);
    FUZZ_CHECK(header.strayBytes == walk.strayBytes());
    ExifThumbnailPlace place;
    if (FindExifThumbnail(jpeg, &place)) {
        FUZZ_CHECK(header.exifThumbnailOffset == place.tiff + place.start);
        FUZZ_CHECK(header.exifThumbnailLength == place.length);
    } else {
        FUZZ_CHECK(header.exifThumbnailOffset == -1);
    }
    if (header.exifThumbnailOffset >= 0)
        FUZZ_CHECK(header.exifThumbnailOffset + header.exifThumbnailLength <= jpeg.size());
    JpegMarkers::Segment exif;
    if (JpegMarkers::FindExifSegment(jpeg, &exif))
        FUZZ_CHECK(whole && JpegMarkers::IsExif(jpeg, exif));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadHeader(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
