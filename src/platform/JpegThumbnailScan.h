#pragma once

#include <QByteArray>
#include <QSize>

// What the markers in front of a JPEG's compressed data say: the picture's size and where
// the thumbnail stored in its EXIF block lies. Reading these touches only the file's head,
// so a thumbnail can be found without reading a whole camera file.
struct JpegHeaderScan {
    enum class Result {
        Complete,  // the scan reached the start of the compressed data
        Truncated, // the data ends before the start of the compressed data
        Invalid    // not a JPEG, or its markers are damaged
    };

    Result result = Result::Invalid;
    QSize size;                         // from the frame header; invalid when none was seen
    qsizetype exifThumbnailOffset = -1; // the embedded JPEG thumbnail, as a range of the data
    qsizetype exifThumbnailLength = 0;
};

// Walks the markers of data, a whole JPEG file.
JpegHeaderScan ScanJpegHeader(const QByteArray& data);
