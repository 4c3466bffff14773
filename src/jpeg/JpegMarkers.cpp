/*
 * Walks the marker segments of a JPEG header and builds helpers on that walk. Each Walker::next
 * call yields one segment, starting after the two-byte SOI, until finish records why the walk
 * stopped (SOS, EOI, truncation or a bad SOI), after which next always returns false.
 * FindExifSegment and ReadHeaderSegments run one whole walk and succeed only when it ends at the
 * first scan. WithMetadataOf splices the original file's metadata segments into the encoded file's
 * header.
 */
#include "jpeg/JpegMarkers.h"

#include <cstring>

namespace JpegMarkers {

namespace {

constexpr qsizetype ExifHeader = 6; // "Exif\0\0"

// TEM (0x01) and RST0..7 have no length field.
bool StandsAlone(int marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

} // namespace

Walker::Walker(const QByteArray& jpeg)
    : data_(reinterpret_cast<const uchar*>(jpeg.constData())), size_(jpeg.size()) {
    // Like libjpeg, the start of image must be the first two bytes.
    if (size_ < 2 || data_[0] != 0xFF || data_[1] != StartOfImage)
        finish(End::Invalid);
}

bool Walker::finish(End end) {
    end_ = end;
    done_ = true;
    return false;
}

bool Walker::next(Segment* segment) {
    if (done_)
        return false;
    qsizetype start = pos_;
    int marker = 0;
    // Each pass skips non-0xFF bytes, then the fill bytes, then reads one marker byte. A zero byte
    // is stuffing, so the pass repeats. Example: for 12 FF 00 FF E1, the first pass adds 1 + 2 = 3
    // stray bytes, and the second starts the segment at the last FF.
    for (;;) {
        qsizetype stray = 0;
        while (pos_ < size_ && data_[pos_] != 0xFF) {
            ++pos_;
            ++stray;
        }
        start = pos_;
        while (pos_ < size_ && data_[pos_] == 0xFF) // fill bytes
            ++pos_;
        // Running out of data while still looking for a marker ends the walk as Truncated.
        if (pos_ >= size_)
            return finish(End::Truncated);
        marker = data_[pos_++];
        if (marker != 0) {
            strayBytes_ += stray;
            break;
        }
        strayBytes_ += stray + (pos_ - start); // 0xFF 0x00 begins no marker
    }
    if (marker == StartOfScan) {
        scanOffset_ = start;
        return finish(End::Scan);
    }
    if (marker == EndOfImage)
        return finish(End::EndOfImage);
    if (marker == StartOfImage)
        return finish(End::Invalid);
    segment->marker = marker;
    segment->offset = start;
    if (StandsAlone(marker)) {
        segment->body = pos_;
        segment->bodySize = 0;
    } else {
        // Two bytes of length field must follow.
        if (size_ - pos_ < 2)
            return finish(End::Truncated);
        // A length below 2 covers less than its own field: libjpeg steps over the field
        // alone, and so does the walk.
        const qsizetype length =
            qMax<qsizetype>((qsizetype(data_[pos_]) << 8) | data_[pos_ + 1], 2);
        // The length counts its own two bytes, so it is measured from pos_. For example, a field
        // of 0x0000 gives length 2 and bodySize 0.
        if (length > size_ - pos_)
            return finish(End::Truncated);
        segment->body = pos_ + 2;
        segment->bodySize = length - 2;
        pos_ += length;
    }
    segment->length = pos_ - start;
    return true;
}

bool StartsLikeJpeg(const QByteArray& data) {
    return data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == StartOfImage &&
           uchar(data[2]) == 0xFF;
}

bool IsExif(const QByteArray& jpeg, const Segment& segment) {
    return segment.marker == App1 && segment.bodySize > ExifHeader &&
           std::memcmp(jpeg.constData() + segment.body, "Exif\0\0", ExifHeader) == 0;
}

bool FindExifSegment(const QByteArray& jpeg, Segment* segment) {
    Walker walk(jpeg);
    Segment current;
    bool found = false;
    // The walk runs to its end even after a match, because the result also needs a whole header.
    // Only the first EXIF segment is kept.
    while (walk.next(&current)) {
        if (!found && IsExif(jpeg, current)) {
            *segment = current;
            found = true;
        }
    }
    return found && walk.end() == End::Scan;
}

bool IsFrame(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsMetadata(int marker) {
    return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

bool ReadHeaderSegments(const QByteArray& jpeg, QList<Segment>* segments, qsizetype* scanOffset) {
    segments->clear();
    Walker walk(jpeg);
    Segment segment;
    while (walk.next(&segment))
        segments->append(segment);
    if (walk.end() != End::Scan)
        return false;
    *scanOffset = walk.scanOffset();
    return true;
}

QByteArray WithMetadataOf(const QByteArray& encoded, const QByteArray& original) {
    QList<Segment> fromEncoder, fromOriginal;
    qsizetype encodedScan = 0, originalScan = 0;
    if (!ReadHeaderSegments(encoded, &fromEncoder, &encodedScan) ||
        !ReadHeaderSegments(original, &fromOriginal, &originalScan))
        return {};

    QByteArray result;
    // The original's metadata lies within its first originalScan bytes, so this covers the result.
    result.reserve(encoded.size() + originalScan);
    // A successful walk proves that encoded starts with FF D8.
    result.append(encoded.constData(), 2); // SOI
    // The original's metadata is copied first, so it comes right after SOI and ahead of the
    // encoder's tables.
    for (const Segment& s : fromOriginal) {
        if (IsMetadata(s.marker) && s.marker != Adobe)
            result.append(original.constData() + s.offset, s.length);
    }
    for (const Segment& s : fromEncoder) {
        if (s.marker == Adobe || !IsMetadata(s.marker))
            result.append(encoded.constData() + s.offset, s.length);
    }
    // Everything from the SOS marker onward is copied unchanged.
    result.append(encoded.constData() + encodedScan, encoded.size() - encodedScan);
    return result;
}

} // namespace JpegMarkers
