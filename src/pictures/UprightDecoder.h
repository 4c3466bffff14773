#pragma once

#include "pictures/PictureDecoder.h"

// A PictureDecoder that can give pictures as the user sees them: with upright set, the EXIF
// Orientation of a JPEG, PNG, WebP or TIFF file is applied, and a HEIF or AVIF file's
// container turn, so the sizes it reports and the pixels it returns are those of the
// picture seen upright (width and height exchanged for a photo taken on its side).
// The turn is applied to the decoded, possibly reduced image, never before reducing, so it
// costs a few milliseconds. With upright clear every picture comes as stored.
class UprightDecoder {
public:
    // Opens the picture; the sizes are as shown. Must succeed before decode() is called.
    PictureInfo open(const QString& path, bool upright);

    // Decodes the opened picture, reduced as PictureDecoder::decode does for target (a size
    // as shown), and turns it upright. Returns "" or the error.
    QString decode(QImage& image, const QSize& target = QSize());

    // open() and decode() in one call.
    DecodedPicture load(const QString& path, bool upright, const QSize& target = QSize());

    // The Orientation applied to the opened picture (1 when upright is clear).
    int orientation() const { return orientation_; }

    // Why the last open() or decode() failed (PictureDecoder::fault).
    const PictureFault& fault() const { return decoder_.fault(); }
    // See PictureDecoder::setKeepTransparency.
    void setKeepTransparency(bool keep) { decoder_.setKeepTransparency(keep); }

private:
    PictureDecoder decoder_;
    int orientation_ = 1;
};
