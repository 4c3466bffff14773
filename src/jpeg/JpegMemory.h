#pragma once

#include "jpeg/JpegHeaderScan.h"

#include <QSize>
#include <QString>

// How much memory decoding or turning a JPEG takes, worked out from its frame header, and
// whether the machine has it. libjpeg itself runs without a cap: each picture is checked
// against what it needs before anything is allocated, so large photos work wherever the
// memory is there and a picture the machine cannot hold is refused cleanly.
namespace JpegMemory {

// The DCT coefficients of every component, as held whole by a progressive decode or by a
// lossless turn (counted at full resolution, an upper bound for subsampled chroma).
qint64 CoefficientBytes(const JpegHeaderScan& frame);

// Decoding into an output of the given size and bytes per pixel.
qint64 DecodeBytes(const JpegHeaderScan& frame, const QSize& output, int bytesPerPixel);

// A lossless turn: the coefficients read and the turned ones.
qint64 LosslessTurnBytes(const JpegHeaderScan& frame);

// A turn by decoding and encoding again: the pixels twice, the decoder's and the encoder's
// working memory.
qint64 ReencodedTurnBytes(const JpegHeaderScan& frame);

// Memory the system can give without swapping (MemAvailable), or a very large value when
// it does not say.
qint64 AvailableBytes();

// "" when bytes fit into the available memory, else the message for a picture of size.
QString Refusal(qint64 bytes, const QSize& size);

} // namespace JpegMemory
