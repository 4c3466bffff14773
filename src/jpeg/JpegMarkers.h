#pragma once

#include <QByteArray>
#include <QList>

// The segment structure of a JPEG file between its start (SOI) and its first scan (SOS).
namespace JpegMarkers {

struct Segment {
    int marker = 0;       // the byte after 0xFF: 0xE1 for APP1, 0xDB for DQT, ...
    qsizetype offset = 0; // where the segment starts (its 0xFF)
    qsizetype length = 0; // the whole segment: marker bytes, length field and payload
};

// The segments before the first scan, in file order, and where the scan header starts.
// False when the structure is broken (no SOI, a length past the end, no scan).
bool ReadHeaderSegments(const QByteArray& jpeg, QList<Segment>* segments, qsizetype* scanOffset);

// True for the segments that carry metadata rather than coding tables: APP0..APP15, COM.
bool IsMetadata(int marker);

// The file `encoded` with its metadata replaced by that of `original` (EXIF, ICC, XMP,
// comments, ...). The encoder's own APP14 stays: it describes the colour transform of
// the new data. Returns an empty array when either file's structure is broken.
QByteArray WithMetadataOf(const QByteArray& encoded, const QByteArray& original);

} // namespace JpegMarkers
