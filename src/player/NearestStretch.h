#pragma once

#include <QImage>
#include <QRect>

// Stretches the source rectangle of a picture over the destination rectangle of a frame,
// each destination pixel taking the source pixel whose centre maps nearest to its own:
// source x = source.left + floor((2 * dx + 1) * source.width / (2 * destination.width)),
// the same for rows. Each destination pixel is written once; rows that repeat a source row
// are copied from the row above, and rows at 1:1 are plain copies.
//
// Both images must be Format_RGB32 (pixels are copied as they are); false, with the frame
// untouched, otherwise. The destination is clipped to the frame; source pixels outside
// the picture are clamped to its edge.
bool StretchNearest(QImage& frame, const QRect& destination, const QImage& picture,
                    const QRect& source);
