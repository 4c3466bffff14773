#pragma once

#include <QByteArray>
#include <QString>

// The EXIF Orientation that turns a picture file's stored pixels upright (see
// ExifOrientation), for every type that carries one in EXIF: JPEG, PNG ("eXIf"), WebP and
// TIFF. HEIF and AVIF files give Normal: their container's rotation and mirror describe the
// same turn and are applied by their decoder, so their EXIF Orientation must not be applied
// a second time. Types without EXIF (BMP, GIF) give Normal too.
namespace PictureOrientation {

// From the whole file held in bytes (or at least its head up to the EXIF block).
int FromBytes(const QByteArray& bytes);

// From the file at path, read through a mapping; Normal when it cannot be read.
int FromFile(const QString& path);

} // namespace PictureOrientation
