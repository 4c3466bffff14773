#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

// The EXIF Orientation tag of a photo: how its stored pixels must be turned or mirrored to
// be seen upright. Cameras and phones store a portrait photo as a landscape picture and set
// this tag instead of turning the pixels.
namespace ExifOrientation {

// Values 1 to 8 as the EXIF standard numbers them (the position of the stored first row
// and first column in the picture as seen).
constexpr int Normal = 1;        // as stored
constexpr int MirrorAcross = 2;  // mirrored left to right
constexpr int Upsidedown = 3;    // a half turn
constexpr int MirrorDown = 4;    // mirrored top to bottom
constexpr int Transposed = 5;    // mirrored along the main diagonal
constexpr int TurnClockwise = 6; // a quarter turn clockwise
constexpr int Transversed = 7;   // mirrored along the other diagonal
constexpr int TurnAnticlock = 8; // a quarter turn counter-clockwise

// The Orientation of a JPEG held in data (the whole file, or at least its head up to the
// start of the compressed data): the value of tag 0x0112 in the main image's IFD of its
// first EXIF APP1 segment. Anything missing, damaged or out of range gives Normal.
int FromJpeg(const QByteArray& data);

// The Orientation in a TIFF block (an EXIF block without its "Exif\0\0" prefix, or a whole
// TIFF file): tag 0x0112 of its IFD0. Anything missing, damaged or out of range gives Normal.
int FromTiff(const uchar* data, qsizetype size);

// Orientations whose picture as seen has width and height exchanged (5 to 8).
bool SwapsSides(int orientation);

// Orientations that mirror the picture (2, 4, 5 and 7).
bool Mirrors(int orientation);

// A size as seen: stored width and height exchanged for orientations 5 to 8. Applying it
// twice gives the stored size back.
QSize Shown(const QSize& stored, int orientation);
QSizeF Shown(const QSizeF& stored, int orientation);

// The stored pixels as seen upright. Returns image itself (shared, no copy) for Normal and
// for values outside 1 to 8.
QImage Upright(const QImage& image, int orientation);

} // namespace ExifOrientation
