#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

// Small images of JPEG files for the thumbnail strips.
//
// A camera file usually carries a small JPEG in its EXIF block. When that is at least as
// large as asked and has the picture's own shape, it is decoded instead of the picture
// (well under a millisecond). Otherwise the picture is decoded at the smallest DCT scale
// whose result still covers the size asked, then reduced. The file is mapped into memory
// to read its head, so that when the stored thumbnail serves, only the first pages are
// read; a picture decoded whole is read in one go, which costs less than faulting in the
// pages of the mapping.
class JpegThumbnailer {
public:
    // Opens path and reads the picture's size from its header. False when the file cannot be
    // read, is not a JPEG, or its size is missing or refused by PictureSizeAllowed.
    bool open(const QString& path);

    // The picture's width and height in pixels (after a successful open).
    QSize pictureSize() const { return pictureSize_; }

    // A thumbnail of exactly size pixels (Format_RGB32), or a null image when the data
    // cannot be decoded. Damaged compressed data still gives an image with grey where the
    // data is missing, as any viewer shows it.
    QImage thumbnail(const QSize& size);

    // Whether the last thumbnail was made from the thumbnail stored in the file.
    bool usedEmbedded() const { return usedEmbedded_; }

private:
    bool embeddedFits(const QSize& size) const;

    QFile file_;
    QByteArray copy_;             // the file's bytes, once read whole
    const uchar* data_ = nullptr; // the mapped file, or copy_
    qsizetype length_ = 0;
    QSize pictureSize_;
    qsizetype embeddedOffset_ = -1;
    qsizetype embeddedLength_ = 0;
    bool usedEmbedded_ = false;
};

// Decodes JPEG data at the smallest scale that covers size and reduces the result to
// exactly size. Null when the data is not a JPEG, its size is refused, or decoding fails.
QImage DecodeJpegThumbnail(const uchar* data, qsizetype length, const QSize& size);
