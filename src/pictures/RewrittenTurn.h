#pragma once

#include <QByteArray>
#include <QString>

// A picture file turned by writing its pixels again, or why it was not.
struct RewrittenPicture {
    QByteArray data;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Turns a PNG, BMP, TIFF or lossless WebP picture held in original a quarter turn clockwise
// (counter-clockwise with counterClockwise set) without loss: its pixels are decoded, turned
// and written again in the same type, with the original's metadata (EXIF, XMP, colour
// profile, texts; the Orientation tag unchanged) and resolution (turned with it). The new
// file is decoded again before it is given back and must hold exactly the turned pixels.
//
// Refused with a reason: content that is not of the type its name (path) says, a damaged or
// cut-off file, one holding more than one picture (a multi-page TIFF, an animated PNG or
// WebP), a WebP coded with loss, a picture above the size limit, and, for WebP and TIFF, a
// missing EXIF module (the metadata could not be kept).
RewrittenPicture TurnByRewriting(const QByteArray& original, const QString& path,
                                 bool counterClockwise);

// Why the WebP file held in bytes cannot be turned by writing its pixels again, "" when it can
// (one picture coded without loss). The rotate button's tooltip and the turn say the same.
QString WebpTurnRefusal(const QByteArray& bytes);

// Whether the file name of path is of a type TurnByRewriting writes (PNG, BMP, TIFF, WebP).
bool IsRewritableType(const QString& path);
