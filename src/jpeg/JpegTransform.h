#pragma once

#include "jpeg/JpegHeaderScan.h"

#include <QByteArray>
#include <QSize>
#include <QString>

// What the header of a JPEG says, read without decoding the picture.
struct JpegHeader {
    bool ok = false;
    QSize size;
    int subsampling = -1; // TJSAMP_*
    int colorspace = -1;  // TJCS_*
    JpegHeaderScan frame; // the frame header's details (components, sampling, progressive)
    QString error;        // why the data was refused when !ok
};

// The outcome of turning a JPEG: the bytes of the new file, or why it was refused.
struct JpegRotation {
    bool ok = false;
    bool lossless = false; // the DCT blocks were moved, nothing was re-encoded
    QByteArray data;
    QString error;
};

// Which way a quarter turn moves the stored pixels.
enum class QuarterTurn { Clockwise, CounterClockwise };

// Quarter turns of JPEG files held in memory. Damaged data (anything the decoder warns
// about) is refused, never turned: a rotation rewrites the user's photo.
namespace JpegTransform {

// Quality used when a picture has to be decoded and encoded again.
constexpr int ReencodeQuality = 95;

// Reads the header; refuses data that is not a JPEG, data without a picture and pictures
// over the size limit.
JpegHeader ReadHeader(const QByteArray& jpeg);

// True when a quarter turn can move the coefficients without touching a pixel. Clockwise
// the bottom edge must be whole MCU blocks (16 rows for 4:2:0, 8 for 4:4:4 and grey, ...),
// as it becomes the left edge; a partial block on the right edge moves to the bottom,
// where it may stay partial. Counter-clockwise the same holds for the right edge.
bool TurnsLosslessly(const JpegHeader& header, QuarterTurn turn = QuarterTurn::Clockwise);

// A quarter turn clockwise: lossless when TurnsLosslessly(), otherwise decoded, turned and
// encoded again with every pixel and the metadata kept.
JpegRotation RotateClockwise(const QByteArray& jpeg);

// The same for a turn either way. The thumbnail stored in the EXIF block is turned with
// the picture, and the picture's size it records follows the turn, in the same data, so
// that the file stays consistent.
JpegRotation RotateQuarter(const QByteArray& jpeg, QuarterTurn turn);

// jpeg with the thumbnail in its EXIF block turned a quarter turn: losslessly where its
// size allows, else encoded again; removed when it cannot be turned or no longer fits.
// Data without a stored thumbnail comes back as it is.
QByteArray WithTurnedThumbnail(const QByteArray& jpeg, QuarterTurn turn);

// jpeg with the picture size its EXIF block records (PixelXDimension, PixelYDimension)
// swapped for a quarter turn, unless it already reads turnedSize: TurboJPEG's transform
// sets it itself in an EXIF segment that comes first in the file.
QByteArray WithTurnedPixelSize(QByteArray jpeg, const QSize& turnedSize);

// The lossless turn alone (tjTransform); refuses pictures it cannot turn perfectly.
JpegRotation RotateLossless(const QByteArray& jpeg, QuarterTurn turn = QuarterTurn::Clockwise);

// The re-encoding turn alone: same chroma subsampling (axes swapped), the APP and COM
// segments of the original carried over.
JpegRotation RotateReencoded(const QByteArray& jpeg, int quality = ReencodeQuality,
                             QuarterTurn turn = QuarterTurn::Clockwise);

} // namespace JpegTransform
