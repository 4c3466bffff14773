#pragma once

#include "pictures/CellThumbnail.h"
#include "pictures/ClipStill.h"

#include <QImage>
#include <QRect>
#include <QString>

class ThumbnailCache;

// The length shown on a clip's cell: whole seconds (rounded) as "m:ss" ("0:12", "12:05"), and
// "h:mm:ss" from an hour on.
QString ClipLengthText(int seconds);

// The marks of a clip's cell over its frame, which lies in picture: a play badge in the
// frame's middle and the length in its bottom right corner.
void DrawClipMarks(QImage& cell, const QRect& picture, const QString& length);

// Draws the cell of the video clip at path, an existing file: its still (the frame from
// stills) fitted and centred with the margins a picture gets, with the clip's marks. The
// still is taken from cache when it holds one for the file as it is now (with the clip's
// length); otherwise it is made by stills once, at the cache's size class, and stored there.
// A clip that cannot be played gets the grey square and its fault (NotPlayable with the
// decoder's sentence; Empty and NotAFile found here). Such faults are not stored in the
// cache: a missing GStreamer element may be installed later without the clip changing.
// Touches only files and image values, so any thread may call it.
CellThumbnail MakeClipCell(const QString& path, double thumbSize, const ThumbnailCache& cache,
                           const ClipStillMaker& stills);
