/*
 * Wraps the picture decoder so callers get pictures as seen upright. open reads the file's
 * orientation only when upright is asked and the open succeeds, and turns the reported sizes to
 * match. decode relies on the orientation_ that open stored, so it needs a prior open. load runs
 * both and fills a fault whenever there is an error.
 */
#include "pictures/UprightDecoder.h"

#include "jpeg/ExifOrientation.h"
#include "pictures/PictureOrientation.h"

PictureInfo UprightDecoder::open(const QString& path, bool upright) {
    decoder_.setContainerTurns(upright);
    PictureInfo info = decoder_.open(path);
    orientation_ =
        upright && info.ok() ? PictureOrientation::FromFile(path) : ExifOrientation::Normal;
    info.pixelSize = ExifOrientation::Shown(info.pixelSize, orientation_);
    info.physicalSize = ExifOrientation::Shown(info.physicalSize, orientation_);
    return info;
}

QString UprightDecoder::decode(QImage& image, const QSize& target) {
    // The target is given in upright terms and is turned back to the stored layout before
    // decoding.
    const QString error = decoder_.decode(image, ExifOrientation::Shown(target, orientation_));
    if (error.isEmpty() && orientation_ != ExifOrientation::Normal)
        image = ExifOrientation::Upright(image, orientation_);
    return error;
}

DecodedPicture UprightDecoder::load(const QString& path, bool upright, const QSize& target) {
    DecodedPicture result;
    const PictureInfo info = open(path, upright);
    result.pixelSize = info.pixelSize;
    result.physicalSize = info.physicalSize;
    result.error = info.ok() ? decode(result.image, target) : info.error;
    if (result.error.isEmpty() && result.image.isNull())
        result.error = QStringLiteral("The picture cannot be decoded");
    result.fault = result.error.isEmpty() ? PictureFault() : decoder_.fault();
    // An error that the decoder gave no fault kind for is recorded as damage.
    if (!result.error.isEmpty() && !result.fault.isFault())
        result.fault = {PictureFault::Kind::Damaged, QStringLiteral("Damaged picture")};
    return result;
}
