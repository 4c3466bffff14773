/*
 * Reads the structure of a TIFF block from an EXIF segment without copying it. The constructor
 * checks the byte-order mark and the number 42. ifd0, ifd1 and exifIfd find IFDs through ifdAt,
 * which checks their bounds. find and value then read single entries in the block's byte order.
 */
#include "jpeg/TiffReader.h"

namespace {

constexpr qsizetype HeaderSize = 8;
constexpr quint16 ExifIfdTag = 0x8769;
constexpr quint32 ShortType = 3;
constexpr quint32 LongType = 4;

} // namespace

TiffReader::TiffReader(const uchar* data, qsizetype size) : data_(data), size_(size) {
    // Both bytes must match and be 'M' or 'I'. Otherwise ok_ stays false and every IFD lookup
    // returns none.
    if (size_ < HeaderSize || data_[0] != data_[1] || (data_[0] != 'M' && data_[0] != 'I'))
        return;
    bigEndian_ = data_[0] == 'M';
    ok_ = u16(2) == 42;
}

quint32 TiffReader::u16(qsizetype at) const {
    // Example: the bytes 0x00 0x2A read 42 big-endian but 0x2A00 little-endian.
    return bigEndian_ ? (quint32(data_[at]) << 8) | data_[at + 1]
                      : (quint32(data_[at + 1]) << 8) | data_[at];
}

quint32 TiffReader::u32(qsizetype at) const {
    return bigEndian_ ? (u16(at) << 16) | u16(at + 2) : (u16(at + 2) << 16) | u16(at);
}

TiffReader::Ifd TiffReader::ifdAt(qint64 offset, qsizetype walked) const {
    // walked is the offset of the IFD whose link led here, and an IFD pointing back at it is
    // refused. ifd0 passes -1 because nothing came before it.
    if (!ok_ || offset < HeaderSize || offset == walked || !has(offset, 2))
        return {};
    const qsizetype count = u16(qsizetype(offset));
    // Only the entries are checked here. The 4-byte link after them is checked by ifd1 before it
    // reads it.
    if (!has(offset + 2, 12 * count))
        return {};
    return {qsizetype(offset), count};
}

TiffReader::Ifd TiffReader::ifd0() const {
    return ok_ ? ifdAt(u32(4), -1) : Ifd();
}

TiffReader::Ifd TiffReader::ifd1() const {
    const Ifd first = ifd0();
    // The link to the next IFD follows the last entry directly, at the position entry(count) would
    // take.
    const qsizetype link = first.entry(first.count);
    if (!first.ok() || !has(link, 4))
        return {};
    return ifdAt(u32(link), first.offset);
}

TiffReader::Ifd TiffReader::exifIfd() const {
    const Ifd first = ifd0();
    const qsizetype entry = find(first, ExifIfdTag);
    // A missing tag, or a tag whose value is not a single SHORT or LONG, gives no Exif IFD.
    return entry < 0 ? Ifd() : ifdAt(value(entry), first.offset);
}

qsizetype TiffReader::find(const Ifd& ifd, quint16 tag) const {
    for (qsizetype i = 0; ifd.ok() && i < ifd.count; ++i) {
        if (u16(ifd.entry(i)) == tag)
            return ifd.entry(i);
    }
    return -1;
}

qint64 TiffReader::value(qsizetype entry) const {
    // Only a count of 1 is accepted, so the value is held inline in the entry's last four bytes.
    if (count(entry) != 1)
        return -1;
    if (type(entry) == ShortType)
        return u16(entry + 8);
    if (type(entry) == LongType)
        return u32(entry + 8);
    return -1;
}
