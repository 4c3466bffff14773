#pragma once

#include <QString>

// Sizes of the two thumbnail strips, worked out once from the screen width. Lengths in twips
// (15 per pixel) unless the name says pixels.
struct StripGeometry {
    double cellSize = 0;   // CellSize: width of a column and height of the row, a real
    float thumbSize = 0;   // ThumbSize: side of the square a thumbnail is drawn on, pixels
    int columnWidth = 0;   // CellSize rounded to a whole twip (halves to even)
    int cellPixels = 0;    // a column's width and the row's height on screen
    double stripWidth = 0; // StripColumns cells plus the border
    double stripHeight = 0;

    // The sizes for a screen screenWidthTwips wide: CellSize = (W - 205) / 8, ThumbSize =
    // CellSize less 100 twips in pixels; a strip is 8 cells + 30 twips wide and CellSize + 400
    // high, room for the border and the scroll bar.
    static StripGeometry ForScreenWidth(int screenWidthTwips);
};

// Whole pixels of a length in twips, rounded to the nearest (halves to even).
int TwipsToPixels(double twips);

// The caption of a cell: the file name after the last "/" or "\", "" when the path has no
// separator or names a folder.
QString ThumbnailCaption(const QString& path);

// A counter above a strip: "k of total".
QString CounterText(int k, int total);
