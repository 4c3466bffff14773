#pragma once

#include "pictures/ClipStill.h"
#include "pictures/PictureFault.h"

#include <QImage>
#include <QString>

class ThumbnailCache;

// What a thumbnail strip's cell shows for one path.
struct CellThumbnail {
    QImage image;       // ThumbSize (rounded up) square, grey with the picture centred on it
    QString error;      // the message MakeThumbnail would show, "" when none
    PictureFault fault; // why the picture cannot be shown (a missing or undecodable file)
    bool fromCache = false;
};

// The grey square of an empty cell, side pixels wide.
QImage GreyCellSquare(int side);

// Draws the cell of path as MakeThumbnail draws it: the picture fitted and centred with its
// margins (a panorama to the square's width, with a badge that marks it), the placeholder for
// missing files, a plain grey square for "" and for files that cannot be decoded, which get
// their fault. The picture's reduced image is taken from cache when it
// holds one for the file as it is now; otherwise it is decoded once, at the cache's size
// class, and stored there for the next time (and for the other programs of the desktop).
// With upright set a picture is shown as its EXIF Orientation says, and the cache holds it so;
// with upright clear a picture whose Orientation is not 1, and every HEIF or AVIF file (from
// its embedded thumbnail as stored, when it has one), is drawn directly, neither taken from
// the desktop's cache (which holds pictures upright) nor put into it. A video clip's cell is
// MakeClipCell's, from its still made by clips (always upright, as the clip plays). Touches
// only files and image values, so any thread may call it.
CellThumbnail MakeCellThumbnail(const QString& path, double thumbSize, const QString& programFolder,
                                const ThumbnailCache& cache, bool upright = true,
                                const ClipStillMaker& clips = {});
