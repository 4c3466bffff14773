#pragma once

#include <QString>

class Dialogs;

// Why the rotate button leaves the picture at path as it is, "" when it can turn it in its
// file: JPEG, PNG, BMP and TIFF files, and WebP files stored without loss (the file's chunks
// are read to tell). HEIC, AVIF and WebP stored with loss cannot be turned without losing
// quality with the libraries at hand, and GIF not at all.
QString TurnRefusal(const QString& path);

// Turns the picture at path a quarter turn clockwise in its file: a JPEG as RotateJPEG does,
// a PNG, BMP, TIFF or lossless WebP by writing its turned pixels again with its metadata
// (TurnByRewriting), into a new file beside it that is then renamed over it. Every failure is
// reported through dialogs and leaves the picture as it was, byte for byte.
//
// With upright set the turn is a quarter turn clockwise of the picture as seen upright: for a
// mirrored EXIF Orientation the stored pixels turn the other way; the Orientation is kept.
void RotatePicture(const QString& path, Dialogs& dialogs, bool upright = false);
