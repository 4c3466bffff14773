#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

struct heif_context;
struct heif_image_handle;

// The primary picture of a HEIF or AVIF file held in memory, read through libheif. Its size
// and pixels are as shown: libheif applies the rotation and mirror the container records
// ("irot", "imir"), so an EXIF Orientation inside such a file must not be applied again.
// Nothing is decoded until decode() or thumbnail() is called.
class HeifPicture {
public:
    // True when bytes start like a HEIF or AVIF file (an "ftyp" box libheif knows).
    static bool LooksLikeHeif(const QByteArray& bytes);

    // Reads the container from bytes, which must outlive this object.
    explicit HeifPicture(const QByteArray& bytes);
    ~HeifPicture();
    HeifPicture(const HeifPicture&) = delete;
    HeifPicture& operator=(const HeifPicture&) = delete;

    // "" when the container was read, otherwise why not.
    const QString& error() const { return error_; }

    // The size of the picture as shown, from the container alone.
    QSize size() const { return size_; }

    // The size the picture is coded at ("ispe"), before the container's crop and turn: what
    // decoding allocates, so the size that memory limits must check.
    QSize codedSize() const { return codedSize_; }

    // Decodes the picture into image (Format_RGB32, transparent parts black, or with
    // keepTransparency Format_ARGB32_Premultiplied when it has transparent parts), as shown
    // or, with asShown clear, as stored: at its coded size, without the container's crop,
    // turn and mirror. Returns "" or the error.
    QString decode(QImage& image, bool asShown = true, bool keepTransparency = false) const;

    // Decodes the picture once and reduces it to size (at most the picture's size), straight
    // from libheif's pixels: a picture without transparency is never converted at full
    // size on the way. Format_RGB32, or with transparency Format_ARGB32_Premultiplied, shown
    // as decode() shows it. Returns "" or the error.
    QString decodeReduced(QImage& image, const QSize& size, bool asShown = true) const;

    // The smallest embedded thumbnail covering target in both directions (or the largest
    // when none does), decoded and shown as the picture is (as stored with asShown clear);
    // null when the file has none. Thumbnails that claim no size, or more pixels than the
    // picture's coded size or the picture size limit, are passed over.
    QImage thumbnail(const QSize& target, bool asShown = true) const;

private:
    heif_context* context_ = nullptr;
    heif_image_handle* primary_ = nullptr;
    QSize size_;
    QSize codedSize_;
    QString error_;
};
