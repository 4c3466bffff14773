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
    QSize size;                    // from the frame header; invalid when none was seen
    int components = 0;            // colour components in the frame
    int maxHorizontalSampling = 1; // the largest sampling factors of the components
    int maxVerticalSampling = 1;
    bool progressive = false;           // coded in several scans (SOF2, SOF6, ...)
    qsizetype strayBytes = 0;           // bytes between segments that belong to none
    qsizetype exifThumbnailOffset = -1; // the embedded JPEG thumbnail, as a range of the data
    qsizetype exifThumbnailLength = 0;
};

// Walks the markers of data, a whole JPEG file. Stray bytes between two segments are
// skipped up to the next marker, as decoders do (they warn about them); they are counted.
JpegHeaderScan ScanJpegHeader(const QByteArray& data);
