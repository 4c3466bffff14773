#include "pictures/Thumbnail.h"

#include "jpeg/ExifOrientation.h"
#include "jpeg/JpegThumbnailer.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureNames.h"
#include "pictures/PictureOrientation.h"
#include "pictures/UprightDecoder.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

using Placement = ThumbnailPlacement;

} // namespace

ThumbnailPlacement PlaceThumbnail(const QSize& picture, double thumbSize) {
    const double longer = thumbSize - 20;
    const int longSide = int(Text::RoundHalfEven(longer));
    Placement place;
    if (picture.height() >= picture.width()) { // square pictures count as portrait
        place.th = longSide;
        place.tw = int(std::trunc(picture.width() * longer / picture.height()));
    } else {
        place.tw = longSide;
        place.th = int(std::trunc(picture.height() * longer / picture.width()));
    }
    place.x = (thumbSize - place.tw) / 2;
    place.y = (thumbSize - place.th) / 2;
    if (place.x < 0)
        place.x = 10;
    if (place.y < 0)
        place.y = 10;
    return place;
}

namespace {

// The file to draw for path: a placeholder for panoramas and missing files, else path.
QString ChooseFile(const QString& path, const QString& programFolder) {
    if (path.isEmpty())
        return QString();
    if (!QFileInfo::exists(path))
        return Text::JoinPath(programFolder, QStringLiteral("missing.gif"));
    if (IsPanorama(path))
        return Text::JoinPath(programFolder, QStringLiteral("panorama.gif"));
    return path;
}

// Starts drawing on target; a surface that cannot be drawn on is a failure.
void BeginPainting(QPainter& painter, QImage& target) {
    if (!painter.begin(&target))
        throw std::runtime_error("The thumbnail surface cannot be drawn on");
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false); // nearest neighbour
}

// A JPEG: a thumbnail of exactly the size needed, upright when asked, then turned when asked.
void DrawJpeg(const QString& file, QImage& target, double thumbSize, bool rotate, bool upright) {
    JpegThumbnailer jpeg;
    PictureDecoder decoder;
    QSize picture;
    const bool fast = jpeg.open(file);
    if (fast) {
        picture = jpeg.pictureSize();
    } else {
        // Not JPEG data after all (a PNG named .jpg, say): the general decoder reads it.
        const PictureInfo info = decoder.open(file);
        if (!info.ok())
            return;
        picture = info.pixelSize;
    }
    // The stored pixels are reduced first and turned upright afterwards, the cheap way round.
    const int orientation = upright ? PictureOrientation::FromFile(file) : ExifOrientation::Normal;
    Placement place = PlaceThumbnail(ExifOrientation::Shown(picture, orientation), thumbSize);
    const QSize size = ExifOrientation::Shown(QSize(place.tw, place.th), orientation);
    if (size.isEmpty())
        return;

    QImage thumb = fast ? jpeg.thumbnail(size) : QImage();
    if (thumb.isNull()) {
        // Non-JPEG data, and CMYK pictures, which the fast decoder cannot turn into RGB.
        if (fast && !decoder.open(file).ok())
            return;
        QImage decoded;
        if (!decoder.decode(decoded, size).isEmpty() || decoded.isNull())
            return;
        thumb = decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    thumb = ExifOrientation::Upright(thumb, orientation);
    if (rotate) {
        thumb = thumb.transformed(QTransform().rotate(90)); // clockwise: y points down
        std::swap(place.x, place.y);
        std::swap(place.tw, place.th);
    }
    QPainter painter;
    BeginPainting(painter, target);
    painter.drawImage(QRectF(place.x, place.y, place.tw, place.th), thumb);
}

// Any other picture: the whole of it, upright when asked, scaled into the rounded rectangle.
void DrawWhole(const QString& file, QImage& target, double thumbSize, bool upright) {
    const DecodedPicture decoded = UprightDecoder().load(file, upright);
    if (!decoded.ok())
        return;
    const Placement place = PlaceThumbnail(decoded.image.size(), thumbSize);
    const QRect rect(int(Text::RoundHalfEven(place.x)), int(Text::RoundHalfEven(place.y)), place.tw,
                     place.th);
    if (rect.isEmpty())
        return;
    QPainter painter;
    BeginPainting(painter, target);
    painter.drawImage(rect, decoded.image);
}

} // namespace

void MakeThumbnail(const QString& path, QImage& target, double thumbSize, bool rotate,
                   const QString& programFolder, Dialogs& dialogs, bool upright) {
    const QString file = ChooseFile(path, programFolder);
    if (file.isEmpty())
        return;
    try {
        if (IsJpegFile(file))
            DrawJpeg(file, target, thumbSize, rotate, upright);
        else
            DrawWhole(file, target, thumbSize, upright);
    } catch (const std::exception& failure) {
        dialogs.message(QStringLiteral("Error in loading thumbnail \r\n") + Text::ElidedName(file) +
                            QStringLiteral("\r\n") + QString::fromLocal8Bit(failure.what()),
                        QString(), Dialogs::Buttons::Ok, Dialogs::Icon::None);
    }
}
