#pragma once

#include <QString>
#include <QStringList>

// A panorama is a picture whose file name is longer than 12 characters and starts with
// "panorama" in any case (panorama1.jpg, PANORAMA_lake.bmp; not Panorama.jpg); a video clip
// never is one. Both "/" and "\" separate the file name from its folder.
bool IsPanorama(const QString& path);

// The name endings of picture files, lower-case without the dot: JPEG (jpg jpeg jpe jfif),
// HEIF (heic heif hif), AVIF, PNG, GIF, BMP, WebP and TIFF (tif tiff).
const QStringList& PictureExtensions();

// The text after the last "." of the file name of path, lower-cased ("heic" for
// "IMG_0001.HEIC"); "" when there is none. Both "/" and "\" separate the file name from its
// folder.
QString PictureExtension(const QString& path);

// True when the file name of path ends in "." and one of PictureExtensions(), in any case
// ("IMG_0001.HEIC", "scan.tif"). Both "/" and "\" separate the file name from its folder.
bool IsPictureFile(const QString& path);

// The name endings of video clips, lower-case without the dot: mp4 m4v mov webm mkv 3gp.
const QStringList& ClipExtensions();

// True when the file name of path ends in "." and one of ClipExtensions(), in any case
// ("VID_0001.MP4"). A clip is shown by the clip decoder, never decoded as a picture.
bool IsClipFile(const QString& path);

// The one rule for the files the strips list and a slideshow takes: pictures (IsPictureFile)
// and video clips (IsClipFile).
bool IsSlideFile(const QString& path);

// True when the file name of path ends in a JPEG extension (jpg jpeg jpe jfif, any case):
// such files take the JPEG paths (fast thumbnails, lossless turns).
bool IsJpegFile(const QString& path);

// True when the file name of path ends in a HEIF or AVIF extension (heic heif hif avif, any
// case): such files carry their turn in the container, not in an EXIF Orientation.
bool IsHeifFile(const QString& path);
