#pragma once

#include <QImage>
#include <QString>

class ThumbnailCache;

// What a thumbnail strip's cell shows for one path.
struct CellThumbnail {
    QImage image;  // ThumbSize (rounded up) square, grey with the picture centred on it
    QString error; // the message MakeThumbnail would show, "" when none
    bool fromCache = false;
};

// The grey square of an empty cell, side pixels wide.
QImage GreyCellSquare(int side);

// Draws the cell of path as MakeThumbnail draws it: the picture fitted and centred with its
// margins, the placeholders for panoramas and missing files, a plain grey square for "" and
// for files that cannot be decoded. The picture's reduced image is taken from cache when it
// holds one for the file as it is now; otherwise it is decoded once, at the cache's size
// class, and stored there for the next time (and for the other programs of the desktop).
// Touches only files and image values, so any thread may call it.
//
// The cache holds pictures upright (EXIF Orientation applied), as the desktop's other
// programs store them. With upright clear, a photo whose Orientation is not 1 is drawn as
// stored by MakeThumbnail and neither taken from the cache nor put into it.
CellThumbnail MakeCellThumbnail(const QString& path, double thumbSize, const QString& programFolder,
                                const ThumbnailCache& cache, bool upright = false);
