#pragma once

#include "pictures/PictureFault.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

// What a picture file's header tells: its size in pixels and its physical size in
// hundredths of a millimetre (from the file's resolution, 96 dots per inch when it has none).
struct PictureInfo {
    QSize pixelSize;
    QSizeF physicalSize;
    QString error;      // empty when the file was readable
    PictureFault fault; // why not, in the user's words

    bool ok() const { return error.isEmpty(); }
};

// A decoded picture: the pixels (Format_RGB32, possibly reduced, see PictureDecoder::decode)
// with the file's real sizes, or the reason it could not be decoded: a failed load always
// has an error and a fault, never just a null image.
struct DecodedPicture {
    QImage image;
    QSize pixelSize;
    QSizeF physicalSize;
    QString error;
    PictureFault fault;

    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// Decodes JPEG, HEIF, AVIF and the types Qt's readers know (BMP, GIF, PNG, WebP, TIFF). The
// size is read from the header first and a picture above PictureSizeAllowed() is refused
// before any pixel is decoded. JPEG files go through TurboJPEG, which can decode at a reduced
// scale; HEIF and AVIF through libheif, which applies their container's rotation and mirror;
// the other types through Qt's readers.
// One decoder keeps its file buffer and TurboJPEG handle between pictures, so keep it around
// when decoding many.
class PictureDecoder {
public:
    PictureDecoder();
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Reads the file and its header. Must succeed before decode() is called.
    PictureInfo open(const QString& path);

    // Whether HEIF and AVIF pictures are given as shown, with their container's turn and
    // mirror (the default), or as stored. Set before open().
    void setContainerTurns(bool apply) { containerTurns_ = apply; }

    // Whether a picture with transparent parts keeps them (Format_ARGB32_Premultiplied), for
    // the strips, which show them on a checker; by default they come out black, as the show
    // puts them on its black screen. Set before open().
    void setKeepTransparency(bool keep) { keepTransparency_ = keep; }

    // Why the last open() or decode() failed; no fault after a success.
    const PictureFault& fault() const { return fault_; }

    // Decodes the opened picture into image (Format_RGB32, see setKeepTransparency), reusing
    // image's memory when it already has the right size and is not shared. A JPEG is decoded at the
    // smallest of the scales 1/2, 1/4, 1/8 whose result still covers target in both directions; an
    // empty target, or one at least the picture's size, decodes the full size. Returns "" or the
    // error.
    QString decode(QImage& image, const QSize& target = QSize());

    // open() and decode() in one call.
    DecodedPicture load(const QString& path, const QSize& target = QSize());

private:
    QString decodeJpeg(QImage& image, const QSize& target);
    PictureInfo openWithQt();
    PictureInfo openWithHeif();
    // Sets the error and the fault of info (and the decoder's fault); returns info.
    PictureInfo& refuse(PictureInfo& info, const QString& error, PictureFault fault);

    void* jpeg_ = nullptr; // tjhandle
    QByteArray bytes_;     // the opened file
    bool isJpeg_ = false;
    QSize pixelSize_;
    QImage pending_; // a picture that is not a JPEG, decoded by open()
    bool opened_ = false;
    bool containerTurns_ = true;
    bool keepTransparency_ = false;
    PictureFault fault_;
};

// Physical size in hundredths of a millimetre of a picture with the given resolution in
// dots per metre; a resolution that is missing (0 or less) counts as 96 dots per inch.
QSizeF PhysicalSizeOf(const QSize& pixels, double dotsPerMetreX, double dotsPerMetreY);
