#include "JpegMarkers.h"

namespace JpegMarkers {

namespace {

constexpr int AdobeMarker = 0xEE; // APP14: colour transform of the coded data
constexpr int ScanMarker = 0xDA;
constexpr int EndMarker = 0xD9;

bool StandsAlone(int marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

} // namespace

bool IsMetadata(int marker) {
    return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

bool ReadHeaderSegments(const QByteArray& jpeg, QList<Segment>* segments, qsizetype* scanOffset) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const qsizetype size = jpeg.size();
    segments->clear();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    qsizetype pos = 2;
    while (pos < size) {
        if (bytes[pos] != 0xFF)
            return false;
        const qsizetype start = pos;
        while (pos < size && bytes[pos] == 0xFF) // fill bytes may precede a marker
            ++pos;
        if (pos >= size)
            return false;
        const int marker = bytes[pos++];
        if (marker == ScanMarker) {
            *scanOffset = start;
            return true;
        }
        if (marker == EndMarker)
            return false;
        if (!StandsAlone(marker)) {
            if (pos + 2 > size)
                return false;
            const qsizetype length = (qsizetype(bytes[pos]) << 8) | bytes[pos + 1];
            if (length < 2 || pos + length > size)
                return false;
            pos += length;
        }
        segments->append({marker, start, pos - start});
    }
    return false;
}

QByteArray WithMetadataOf(const QByteArray& encoded, const QByteArray& original) {
    QList<Segment> fromEncoder, fromOriginal;
    qsizetype encodedScan = 0, originalScan = 0;
    if (!ReadHeaderSegments(encoded, &fromEncoder, &encodedScan) ||
        !ReadHeaderSegments(original, &fromOriginal, &originalScan))
        return {};

    QByteArray result;
    result.reserve(encoded.size() + originalScan);
    result.append(encoded.constData(), 2); // SOI
    for (const Segment& s : fromOriginal) {
        if (IsMetadata(s.marker) && s.marker != AdobeMarker)
            result.append(original.constData() + s.offset, s.length);
    }
    for (const Segment& s : fromEncoder) {
        if (s.marker == AdobeMarker || !IsMetadata(s.marker))
            result.append(encoded.constData() + s.offset, s.length);
    }
    result.append(encoded.constData() + encodedScan, encoded.size() - encodedScan);
    return result;
}

} // namespace JpegMarkers
