#pragma once

#include <QSize>
#include <QString>

// Camera-like test pictures for the benchmark: smooth shading, edges and sensor-like noise,
// saved as JPEG at quality 90, so that the file size and decoding work resemble a photo.
namespace BenchPictures {

// How much fine detail and sensor noise a picture carries. The decoding cost of a JPEG
// follows the size of its compressed data, so both ends are measured: Typical comes out
// near 1.5 bits a pixel like an everyday photo, Dense near 3 like a detailed, noisy one.
enum class Detail { Typical, Dense };

// Chroma resolution of the written file: half in both directions, as most cameras write,
// or full, as some cameras and editors do at their highest quality.
enum class Chroma { Half, Full };

// Writes a picture of size to path; false when it could not be saved.
bool WriteCameraJpeg(const QString& path, const QSize& size, Detail detail,
                     Chroma chroma = Chroma::Half);

// Stores a JPEG thumbnail 160 pixels wide of the picture in its EXIF block, as cameras do.
// Returns "" or the reason it failed.
QString EmbedExifThumbnail(const QString& path);

// Sets the EXIF Orientation of the picture, as a camera held on its side does. Returns "" or
// the reason it failed.
QString SetOrientation(const QString& path, int orientation);

// Whether the file carries an EXIF thumbnail.
bool HasExifThumbnail(const QString& path);

} // namespace BenchPictures
