/*
 * Draws a video clip's cell for a thumbnail strip. MakeClipCell refuses paths that RegularFile
 * rejects, and empty files, with a fault on a grey square. It takes the still, the clip's size and
 * its length from the cache when the entry has a length; otherwise it asks the still maker at the
 * cache's size class and writes the result back. The still is placed as a picture of the clip's
 * size would be, then DrawClipMarks adds a play badge and the length from ClipLengthText, clipped
 * to the picture's rectangle.
 */
#include "ClipCell.h"

#include "pictures/Thumbnail.h"
#include "pictures/ThumbnailCache.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

// The still a cell is drawn from: the frame, the clip's upright size and its length.
struct Still {
    QImage frame;
    QSize size;
    // A negative value read from the cache counts as an entry without a length.
    int seconds = 0;
};

CellThumbnail Refused(CellThumbnail cell, PictureFault::Kind kind, const QString& reason) {
    cell.fault = PictureFault(kind, reason);
    return cell;
}

} // namespace

QString ClipLengthText(int seconds) {
    // Negative lengths show as "0:00".
    seconds = std::max(0, seconds);
    // For example, 3725 seconds gives hours 1, minutes 2, rest 5, so "1:02:05"; 65 seconds gives
    // "1:05" with no hours field.
    const int hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    const QString tail = QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(tail);
    return QStringLiteral("%1:%2").arg(minutes).arg(tail);
}

void DrawClipMarks(QImage& cell, const QRect& picture, const QString& length) {
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(picture);
    const int side = std::min(picture.width(), picture.height());

    // The play badge: a white triangle on a dark disc in the middle of the frame.
    const double radius = std::max(6.0, side * 0.18);
    const QPointF middle = QRectF(picture).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.drawEllipse(middle, radius, radius);
    const double arm = radius * 0.5;
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF{QPointF(middle.x() - arm * 0.7, middle.y() - arm),
                                  QPointF(middle.x() - arm * 0.7, middle.y() + arm),
                                  QPointF(middle.x() + arm, middle.y())});

    // The length on a dark label in the bottom right corner.
    if (length.isEmpty())
        return;
    QFont font;
    // The text height is 9% of the longer side, at least 9 px: a 160 px side gives 14 px.
    font.setPixelSize(
        std::max(9, int(std::lround(std::max(picture.width(), picture.height()) * 0.09))));
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int padding = std::max(1, font.pixelSize() / 5);
    const QSize text(metrics.horizontalAdvance(length), metrics.height());
    // The label keeps a 2 px gap from the picture's right and bottom edges; only its width gets
    // padding.
    const QRect label(picture.right() + 1 - text.width() - 2 * padding - 2,
                      picture.bottom() + 1 - text.height() - 2, text.width() + 2 * padding,
                      text.height());
    painter.setBrush(QColor(0, 0, 0, 170));
    painter.drawRoundedRect(label, padding, padding);
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignCenter, length);
}

CellThumbnail MakeClipCell(const QString& path, double thumbSize, const ThumbnailCache& cache,
                           const ClipStillMaker& stills) {
    CellThumbnail cell;
    cell.image = GreyCellSquare(int(std::ceil(thumbSize)));
    if (!RegularFile::Refusal(path).isEmpty())
        return Refused(cell, PictureFault::Kind::NotAFile, QStringLiteral("Not a file"));
    const QFileInfo file(path);
    if (file.size() == 0)
        return Refused(cell, PictureFault::Kind::Empty, QStringLiteral("Empty file"));

    const qint64 mtime = file.lastModified().toSecsSinceEpoch();
    const auto sizeClass = ThumbnailCache::ClassFor(thumbSize - 20);
    Still still;
    still.frame = cache.read(path, mtime, sizeClass, &still.size, &still.seconds);
    // An entry without the clip's length (another program's) is made again.
    if (!still.frame.isNull() && still.seconds >= 0) {
        cell.fromCache = true;
    } else {
        // An empty ClipStillMaker, the default argument, tests false.
        if (!stills)
            return Refused(cell, PictureFault::Kind::NotPlayable,
                           QStringLiteral("Video clips cannot be shown: there is no clip decoder"));
        const int pixels = ThumbnailCache::Pixels(sizeClass);
        // The still is asked for within a square of the size class's pixel count, the same size
        // the cache stores.
        const ClipStill made = stills(path, QSize(pixels, pixels));
        if (made.frame.isNull())
            return Refused(cell, PictureFault::Kind::NotPlayable,
                           made.error.isEmpty() ? QStringLiteral("The clip cannot be played")
                                                : made.error);
        still.frame = made.frame;
        // When the maker reports no size, the frame's own size stands for the clip's.
        still.size = made.size.isEmpty() ? made.frame.size() : made.size;
        // Rounded half to even, so 2.5 seconds becomes 2.
        still.seconds = int(Text::RoundHalfEven(std::max(0.0, made.length)));
        cache.write(path, mtime, sizeClass, still.frame, still.size, still.seconds);
    }

    // Placed as a picture of the clip's size is placed on its cell.
    const ThumbnailPlacement place = PlaceThumbnail(still.size, thumbSize);
    // A placement of no area leaves the plain grey square with no fault and no marks.
    if (place.tw <= 0 || place.th <= 0)
        return cell;
    const QRect rect(int(Text::RoundHalfEven(place.x)), int(Text::RoundHalfEven(place.y)), place.tw,
                     place.th);
    {
        QPainter painter(&cell.image);
        painter.drawImage(
            rect, still.frame.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    DrawClipMarks(cell.image, rect, ClipLengthText(still.seconds));
    return cell;
}
