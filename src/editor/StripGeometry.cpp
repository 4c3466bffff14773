#include "StripGeometry.h"

#include "document/Slideshow.h"
#include "platform/Text.h"

StripGeometry StripGeometry::ForScreenWidth(int screenWidthTwips) {
    StripGeometry g;
    // The border takes 100 twips and the column lines 15 each.
    g.cellSize = (screenWidthTwips - 100.0 - 15.0 * (StripColumns - 1)) / StripColumns;
    g.thumbSize = float((g.cellSize - 100.0) / TwipsPerPixel);
    g.columnWidth = int(Text::RoundHalfEven(g.cellSize));
    g.cellPixels = TwipsToPixels(g.columnWidth);
    g.stripWidth = StripColumns * g.cellSize + 15.0 * (StripColumns - 6);
    g.stripHeight = g.cellSize + 400.0;
    return g;
}

int TwipsToPixels(double twips) {
    return int(Text::RoundHalfEven(twips / TwipsPerPixel));
}

QString ThumbnailCaption(const QString& path) {
    // A name without any folder is no picture path (an empty slot's "", say).
    const bool hasFolder = path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('\\'));
    return hasFolder ? Text::FileNameOf(path) : QString();
}

QString CounterText(int k, int total) {
    return QStringLiteral("%1 of %2").arg(k).arg(total);
}
