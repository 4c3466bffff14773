#pragma once

#include <QByteArray>
#include <QList>

// The segment structure of a JPEG file in front of its compressed data. Every reader of
// markers (the header scan, the EXIF Orientation, thumbnail and recorded size, the JFIF
// density, the frame tables, the metadata carried over by a turn) walks it with Walker, so
// that they all read the same file the same way.
namespace JpegMarkers {

constexpr int StartOfImage = 0xD8;
constexpr int EndOfImage = 0xD9;
constexpr int StartOfScan = 0xDA;
constexpr int App0 = 0xE0;
constexpr int App1 = 0xE1;
constexpr int Adobe = 0xEE; // APP14: colour transform of the coded data

struct Segment {
    int marker = 0;         // the byte after 0xFF: 0xE1 for APP1, 0xDB for DQT, ...
    qsizetype offset = 0;   // where the segment starts (its first 0xFF, fill bytes included)
    qsizetype length = 0;   // the whole segment: fill and marker bytes, length field, payload
    qsizetype body = 0;     // the payload, after the length field
    qsizetype bodySize = 0; // 0 for the markers without a length (TEM, RST0..7)
};

// How a walk of the header ended.
enum class End {
    Scan,       // at the start of the first scan (SOS): the header is whole
    EndOfImage, // at an end of image (EOI) before any scan: the file holds no picture
    Truncated,  // the data ends inside the header
    Invalid     // no start of image (SOI) at the start, or a second one
};

// Walks the segments in front of the first scan as libjpeg reads them: bytes between two
// segments that begin no marker (0xFF 0x00 among them) are skipped and counted, as libjpeg
// skips them with a warning ("N extraneous bytes before marker"); fill bytes 0xFF before a
// marker are skipped; TEM and RST0..7 are segments without a length; a length field below 2
// ends its segment right after the field. The walk keeps no list, so its memory stays the
// same whatever the data; the data must outlive it.
class Walker {
public:
    explicit Walker(const QByteArray& jpeg);

    // The next segment; false when the walk has ended (see end()).
    bool next(Segment* segment);

    End end() const { return end_; }
    // Where the first scan's SOS marker starts (fill bytes included), when end() is Scan.
    qsizetype scanOffset() const { return scanOffset_; }
    // Bytes skipped between segments so far.
    qsizetype strayBytes() const { return strayBytes_; }

private:
    bool finish(End end);

    const uchar* data_;
    qsizetype size_;
    qsizetype pos_ = 2;
    bool done_ = false;
    End end_ = End::Truncated;
    qsizetype scanOffset_ = -1;
    qsizetype strayBytes_ = 0;
};

// Whether data starts as a JPEG file does: the start of image and the 0xFF of a marker.
bool StartsLikeJpeg(const QByteArray& data);

// Whether segment is an APP1 segment holding an EXIF block ("Exif\0\0", then TIFF data).
bool IsExif(const QByteArray& jpeg, const Segment& segment);

// The first EXIF segment, when the header is whole (the walk reaches the first scan). Its
// TIFF block starts 6 bytes into the payload.
bool FindExifSegment(const QByteArray& jpeg, Segment* segment);

// The segments before the first scan, in file order, and where the scan header starts.
// False when the header is not whole (see End).
bool ReadHeaderSegments(const QByteArray& jpeg, QList<Segment>* segments, qsizetype* scanOffset);

// True for the frame headers SOF0..SOF15 (not DHT, JPG and DAC, which share the range).
bool IsFrame(int marker);

// True for the segments that carry metadata rather than coding tables: APP0..APP15, COM.
bool IsMetadata(int marker);

// The file `encoded` with its metadata replaced by that of `original` (EXIF, ICC, XMP,
// comments, ...). The encoder's own APP14 stays: it describes the colour transform of
// the new data. Returns an empty array when either file's header is not whole.
QByteArray WithMetadataOf(const QByteArray& encoded, const QByteArray& original);

} // namespace JpegMarkers
