#pragma once

#include <QtGlobal>

// Bounds-checked reading of a TIFF block as an EXIF segment carries it: the header (byte
// order "II" or "MM", 42, the offset of IFD0) and the IFDs, each a count of 12-byte entries
// (tag, type, count, value or offset) and the offset of the next IFD. Every offset is
// checked against the block, which may be damaged: an IFD that starts in the header or
// whose entries do not all lie in the block is refused whole, and so is one that points
// back at an IFD on the way to it (a loop).
class TiffReader {
public:
    // An IFD: where it starts in the block and how many entries it has.
    struct Ifd {
        qsizetype offset = -1; // -1 when there is none or it was refused
        qsizetype count = 0;

        bool ok() const { return offset >= 0; }
        // Where entry number index starts.
        qsizetype entry(qsizetype index) const { return offset + 2 + 12 * index; }
    };

    TiffReader(const uchar* data, qsizetype size);

    // Whether the block starts with a TIFF header; nothing else can be read when not.
    bool ok() const { return ok_; }
    bool bigEndian() const { return bigEndian_; }

    // The main image's IFD.
    Ifd ifd0() const;
    // The IFD that IFD0 links to: the thumbnail's.
    Ifd ifd1() const;
    // The Exif IFD, which IFD0's tag 0x8769 points to.
    Ifd exifIfd() const;

    // Where the first entry of ifd with this tag starts, or -1.
    qsizetype find(const Ifd& ifd, quint16 tag) const;
    quint32 type(qsizetype entry) const { return u16(entry + 2); }
    quint32 count(qsizetype entry) const { return u32(entry + 4); }
    // The value of a SHORT or LONG entry with a count of 1, or -1.
    qint64 value(qsizetype entry) const;

    // Whether count bytes from offset lie in the block.
    bool has(qint64 offset, qint64 count) const {
        return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
    }
    // Numbers in the block's byte order; the caller checks the bytes with has().
    quint32 u16(qsizetype at) const;
    quint32 u32(qsizetype at) const;

private:
    Ifd ifdAt(qint64 offset, qsizetype walked) const;

    const uchar* data_;
    qsizetype size_;
    bool bigEndian_ = false;
    bool ok_ = false;
};
