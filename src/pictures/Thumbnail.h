#pragma once

#include "pictures/PictureFault.h"

#include <QImage>
#include <QSize>
#include <QString>

class Dialogs;
class QPainter;
class QRectF;

// Draws the reduced image of the picture at path, centred, into target: a square surface
// of thumbSize pixels that the caller has cleared to grey (C0C0C0). A missing file is shown
// by the placeholder "missing.gif" of programFolder; a panorama is drawn like any picture,
// reduced to the square's width. The longer side is thumbSize - 20 pixels, leaving a margin
// of 10 at each end. Transparent parts of a picture show the checker of
// PaintTransparencyChecker.
//
// JPEG files (names IsJpegFile accepts) are drawn from a thumbnail decoded at the
// size needed; rotate turns that thumbnail a quarter turn clockwise. Other files are drawn
// whole, scaled with nearest-neighbour sampling, and never turned. A file that cannot be
// shown (missing, or not decodable) draws nothing but its placeholder and reports nothing
// through dialogs; fault, when given, gets why. A failure while drawing is reported through
// dialogs.
//
// With upright set, the EXIF Orientation of a JPEG, PNG, WebP or TIFF file is applied to the
// thumbnail (for a JPEG whether it comes from the thumbnail stored in the file or from the
// picture) before it is placed, and a HEIF or AVIF file's container turn, so the thumbnail
// shows the photo as seen upright; rotate then turns that view. With upright clear every
// picture is drawn as stored.
void MakeThumbnail(const QString& path, QImage& target, double thumbSize, bool rotate,
                   const QString& programFolder, Dialogs& dialogs, bool upright = false,
                   PictureFault* fault = nullptr);

// The light checker the strips show under the transparent parts of a picture, in rect.
void PaintTransparencyChecker(QPainter& painter, const QRectF& rect);

// Where MakeThumbnail puts a picture of the given size on a square of thumbSize pixels: the
// picture's size there in whole pixels, and its offset, which is not rounded.
struct ThumbnailPlacement {
    double x = 0;
    double y = 0;
    int tw = 0;
    int th = 0;
};
ThumbnailPlacement PlaceThumbnail(const QSize& picture, double thumbSize);
