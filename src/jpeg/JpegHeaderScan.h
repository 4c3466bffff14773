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

// Walks the markers of data, a whole JPEG file, with JpegMarkers::Walker (stray bytes
// between two segments are skipped and counted). The thumbnail is that of the first EXIF
// block, and is only given for a header that is whole.
JpegHeaderScan ScanJpegHeader(const QByteArray& data);

// Where the JPEG thumbnail of a file's EXIF block lies, with the TIFF fields that describe
// it, so that it can be replaced.
struct ExifThumbnailPlace {
    qsizetype segment = -1;      // the APP1 segment's first byte (0xFF) in the file
    qsizetype segmentLength = 0; // the whole segment: fill bytes, marker, length field, payload
    qsizetype tiff = 0;          // the TIFF block's first byte in the file
    bool bigEndian = false;
    // The rest as offsets within the TIFF block:
    qsizetype ifd0Next = 0;                      // IFD0's link to IFD1
    qsizetype offsetEntry = 0;                   // the JPEGInterchangeFormat entry
    qsizetype lengthEntry = 0;                   // the JPEGInterchangeFormatLength entry
    qsizetype widthEntry = -1, heightEntry = -1; // IFD1's ImageWidth, ImageLength, if any
    qsizetype start = 0;                         // the thumbnail's bytes
    qsizetype length = 0;
};

// Finds the thumbnail of the first EXIF block; false when there is none or the structure
// around it is damaged.
bool FindExifThumbnail(const QByteArray& jpeg, ExifThumbnailPlace* place);

// Where the picture's own size lies in the first EXIF block: the PixelXDimension and
// PixelYDimension entries of its Exif IFD, with their values.
struct ExifPixelSizePlace {
    qsizetype tiff = 0; // the TIFF block's first byte in the file
    bool bigEndian = false;
    qsizetype widthEntry = -1, heightEntry = -1; // offsets within the TIFF block
    quint32 width = 0, height = 0;
};

// Finds both entries; false when the block lacks either or is damaged around them.
bool FindExifPixelSize(const QByteArray& jpeg, ExifPixelSizePlace* place);
