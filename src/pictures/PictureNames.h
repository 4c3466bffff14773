#pragma once

#include <QString>
#include <QStringList>

// A panorama is a picture whose file name is longer than 12 characters and starts with
// "panorama" in any case (panorama1.jpg, PANORAMA_lake.bmp; not Panorama.jpg). Both "/" and
// "\" separate the file name from its folder.
bool IsPanorama(const QString& path);

// The name endings of picture files, lower-case without the dot: JPEG (jpg jpeg jpe jfif),
// HEIF (heic heif hif), AVIF, PNG, GIF, BMP, WebP and TIFF (tif tiff).
const QStringList& PictureExtensions();

// True when the file name of path ends in "." and one of PictureExtensions(), in any case
// ("IMG_0001.HEIC", "scan.tif"). Both "/" and "\" separate the file name from its folder.
bool IsPictureFile(const QString& path);

// Why the rotate button leaves the picture at path as it is, "" when it can turn it in its
// file (JPEG). HEIC and AVIF cannot be turned without losing quality with the libraries at
// hand, and GIF not at all.
QString TurnRefusal(const QString& path);

// True when the file name of path ends in a JPEG extension (jpg jpeg jpe jfif, any case):
// such files take the JPEG paths (fast thumbnails, lossless turns).
bool IsJpegFile(const QString& path);
