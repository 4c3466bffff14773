#include "CellThumbnail.h"

#include "jpeg/ExifOrientation.h"
#include "jpeg/JpegThumbnailer.h"
#include "pictures/ClipCell.h"
#include "pictures/HeifPicture.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureNames.h"
#include "pictures/PictureOrientation.h"
#include "pictures/Thumbnail.h"
#include "pictures/ThumbnailCache.h"
#include "platform/ImageLimits.h"
#include "platform/KeptMessage.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

namespace {

// The reduced image of a picture: at most longSide pixels, never larger than the picture;
// null with the reason when it cannot be shown.
struct Reduced {
    QImage image;
    QSize pictureSize;
    PictureFault fault;
};

QSize FitWithin(const QSize& picture, int longSide) {
    if (picture.width() <= longSide && picture.height() <= longSide)
        return picture;
    return picture.scaled(longSide, longSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

Reduced ReduceStored(const QString& path, int longSide);

// The stored pixels reduced, then turned as the file's EXIF Orientation says.
Reduced Reduce(const QString& path, int longSide) {
    Reduced reduced = ReduceStored(path, longSide);
    if (reduced.image.isNull())
        return reduced;
    const int orientation = PictureOrientation::FromFile(path);
    reduced.image = ExifOrientation::Upright(reduced.image, orientation);
    reduced.pictureSize = ExifOrientation::Shown(reduced.pictureSize, orientation);
    return reduced;
}

// A cache entry written elsewhere may record the stored size of a photo it keeps upright.
QSize SizeShapedLike(const QSize& size, const QImage& image) {
    const bool imageWide = image.width() > image.height();
    const bool imageTall = image.height() > image.width();
    const bool sizeWide = size.width() > size.height();
    const bool sizeTall = size.height() > size.width();
    return (imageWide && sizeTall) || (imageTall && sizeWide) ? size.transposed() : size;
}

// A HEIF or AVIF file reduced: from its embedded thumbnail when that is at least as large as
// the reduced picture; otherwise, with decodeWhenNeeded, from one decode of the picture,
// reduced straight from libheif's pixels (shown only). Shown as libheif shows the picture,
// with the container's turn, or with asShown clear as stored. Null for other files and
// failures.
Reduced ReducedHeif(const QString& path, int longSide, bool asShown, bool decodeWhenNeeded) {
    QFile file;
    if (!RegularFile::OpenForReading(file, path) || file.size() <= 0)
        return Reduced();
    const uchar* mapped = file.map(0, file.size());
    const QByteArray bytes =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size())
               : file.readAll();
    if (!HeifPicture::LooksLikeHeif(bytes))
        return Reduced();
    const HeifPicture picture(bytes);
    if (!picture.error().isEmpty() || !PictureSizeAllowed(picture.size()) ||
        !PictureSizeAllowed(picture.codedSize()))
        return Reduced();
    QSize size = FitWithin(picture.size(), longSide);
    const QImage thumbnail = picture.thumbnail(size, asShown);
    Reduced reduced;
    if (!thumbnail.isNull()) {
        // As stored, a picture turned a quarter turn in its container lies the other way
        // round.
        const QSize pictureSize =
            asShown ? picture.size() : SizeShapedLike(picture.size(), thumbnail);
        QSize wanted = size;
        if (pictureSize != picture.size())
            wanted.transpose();
        if (thumbnail.width() >= wanted.width() && thumbnail.height() >= wanted.height()) {
            reduced.pictureSize = pictureSize;
            reduced.image =
                thumbnail.size() == wanted
                    ? thumbnail
                    : thumbnail.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return reduced;
        }
    }
    // No thumbnail large enough (many phones write none): one decode, reduced at once.
    if (!decodeWhenNeeded || !asShown)
        return Reduced();
    if (!picture.decodeReduced(reduced.image, size).isEmpty() || reduced.image.isNull())
        return Reduced();
    reduced.pictureSize = picture.size();
    return reduced;
}

// The stored pixels, at most longSide pixels, never larger than the picture.
Reduced ReduceStored(const QString& path, int longSide) {
    Reduced reduced;
    JpegThumbnailer jpeg;
    if (jpeg.open(path)) {
        reduced.pictureSize = jpeg.pictureSize();
        reduced.image = jpeg.thumbnail(FitWithin(reduced.pictureSize, longSide));
        if (!reduced.image.isNull())
            return reduced;
    }
    reduced = ReducedHeif(path, longSide, true, true);
    if (!reduced.image.isNull())
        return reduced;
    // Not JPEG data, or CMYK, which the fast decoder cannot turn into RGB. Transparent parts
    // stay transparent: the cell shows them on a checker.
    PictureDecoder decoder;
    decoder.setKeepTransparency(true);
    const PictureInfo info = decoder.open(path);
    if (!info.ok()) {
        reduced.fault = info.fault;
        return reduced;
    }
    const QSize size = FitWithin(info.pixelSize, longSide);
    QImage decoded;
    if (!decoder.decode(decoded, size).isEmpty() || decoded.isNull()) {
        reduced.fault = decoder.fault().isFault() ? decoder.fault()
                                                  : PictureFault(PictureFault::Kind::Damaged,
                                                                 QStringLiteral("Damaged picture"));
        return reduced;
    }
    reduced.pictureSize = info.pixelSize;
    reduced.image = decoded.size() == size
                        ? decoded
                        : decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return reduced;
}

// Draws the reduced image where MakeThumbnail places the picture: JPEG names at the unrounded
// offset, other files in the rounded rectangle.
void DrawReduced(QImage& target, double thumbSize, const QString& path, const Reduced& reduced) {
    const ThumbnailPlacement place = PlaceThumbnail(reduced.pictureSize, thumbSize);
    if (place.tw <= 0 || place.th <= 0)
        return;
    const QImage fitted =
        reduced.image.scaled(place.tw, place.th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&target);
    const QRectF rect = IsJpegFile(path)
                            ? QRectF(place.x, place.y, place.tw, place.th)
                            : QRectF(QRect(int(Text::RoundHalfEven(place.x)),
                                           int(Text::RoundHalfEven(place.y)), place.tw, place.th));
    if (fitted.hasAlphaChannel())
        PaintTransparencyChecker(painter, rect);
    painter.drawImage(rect, fitted);
}

// The mark of a panorama's cell: a dark badge with a double-headed arrow in the square's top
// right corner, over the picture drawn to the square's width.
void DrawPanoramaBadge(QImage& cell) {
    const int side = std::min(cell.width(), cell.height());
    const int height = std::max(10, side / 8);
    const int width = height * 2;
    const QRectF badge(cell.width() - width - 3, 3, width, height);
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    painter.drawRoundedRect(badge, height / 4.0, height / 4.0);
    const double middle = badge.center().y();
    const double head = height * 0.3;
    const double left = badge.left() + height * 0.3, right = badge.right() - height * 0.3;
    painter.setPen(QPen(Qt::white, std::max(1.0, height / 8.0)));
    painter.drawLine(QPointF(left, middle), QPointF(right, middle));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF{QPointF(left - 1, middle), QPointF(left + head, middle - head),
                                  QPointF(left + head, middle + head)});
    painter.drawPolygon(QPolygonF{QPointF(right + 1, middle), QPointF(right - head, middle - head),
                                  QPointF(right - head, middle + head)});
}

// A panorama's cell, when its picture was drawn, gets the panorama's badge.
CellThumbnail& Finished(CellThumbnail& cell, const QString& path) {
    if (!cell.fault.isFault() && cell.error.isEmpty() && IsPanorama(path))
        DrawPanoramaBadge(cell.image);
    return cell;
}

} // namespace

QImage GreyCellSquare(int side) {
    QImage square(side, side, QImage::Format_RGB32);
    square.fill(QColor(192, 192, 192));
    return square;
}

CellThumbnail MakeCellThumbnail(const QString& path, double thumbSize, const QString& programFolder,
                                const ThumbnailCache& cache, bool upright,
                                const ClipStillMaker& clips) {
    CellThumbnail cell;
    cell.image = GreyCellSquare(int(std::ceil(thumbSize)));
    if (path.isEmpty())
        return cell;
    const QFileInfo file(path);
    // A missing clip gets the placeholder below, as a missing picture does.
    if (IsClipFile(path) && file.exists())
        return MakeClipCell(path, thumbSize, cache, clips);
    // The cache holds photos upright: shown as stored, a HEIF or AVIF file (whose turn lies in
    // its container) is drawn from its embedded thumbnail as stored, and a photo turned by its
    // EXIF Orientation directly.
    if (!upright && file.isFile() && IsHeifFile(path)) {
        const Reduced stored = ReducedHeif(
            path, ThumbnailCache::Pixels(ThumbnailCache::ClassFor(thumbSize - 20)), false, false);
        if (!stored.image.isNull()) {
            DrawReduced(cell.image, thumbSize, path, stored);
            return Finished(cell, path);
        }
    }
    const bool turnedPhoto = !upright && (IsHeifFile(path) || PictureOrientation::FromFile(path) !=
                                                                  ExifOrientation::Normal);
    if (!file.isFile() || !cache.enabled() || turnedPhoto) {
        // The placeholder and files the cache does not keep are drawn directly.
        KeptMessage message;
        MakeThumbnail(path, cell.image, thumbSize, false, programFolder, message, upright,
                      &cell.fault);
        cell.error = message.text;
        return Finished(cell, path);
    }

    const qint64 mtime = file.lastModified().toSecsSinceEpoch();
    const auto sizeClass = ThumbnailCache::ClassFor(thumbSize - 20);
    Reduced reduced;
    reduced.image = cache.read(path, mtime, sizeClass, &reduced.pictureSize);
    if (!reduced.image.isNull()) {
        cell.fromCache = true;
        reduced.pictureSize = SizeShapedLike(reduced.pictureSize, reduced.image);
    } else {
        if (cache.hasFailure(path, mtime, &cell.fault))
            return cell;
        reduced = Reduce(path, ThumbnailCache::Pixels(sizeClass));
        if (reduced.image.isNull()) {
            cell.fault = reduced.fault;
            cache.writeFailure(path, mtime, reduced.fault);
            return cell;
        }
        cache.write(path, mtime, sizeClass, reduced.image, reduced.pictureSize);
    }
    DrawReduced(cell.image, thumbSize, path, reduced);
    return Finished(cell, path);
}
