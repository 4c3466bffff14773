/*
 * Reads a picture's EXIF Orientation. JPEG bytes go to the JPEG EXIF reader; for any other type,
 * PictureChunks extracts the EXIF block and it is parsed as TIFF.
 */
#include "PictureOrientation.h"

#include "jpeg/ExifOrientation.h"
#include "jpeg/JpegMarkers.h"
#include "pictures/PictureChunks.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace PictureOrientation {

int FromBytes(const QByteArray& bytes) {
    if (JpegMarkers::StartsLikeJpeg(bytes))
        return ExifOrientation::FromJpeg(bytes);
    const QByteArray block = PictureChunks::ExifBlock(bytes);
    return ExifOrientation::FromTiff(reinterpret_cast<const uchar*>(block.constData()),
                                     block.size());
}

int FromFile(const QString& path) {
    QFile file;
    // A file that cannot be opened, or that is empty, gives Normal without being read.
    if (!RegularFile::OpenForReading(file, path) || file.size() <= 0)
        return ExifOrientation::Normal;
    // Mapped, only the pages holding the chunk headers and the EXIF block are read from disk.
    if (const uchar* mapped = file.map(0, file.size()))
        return FromBytes(
            QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file.size())));
    // When the file cannot be mapped, the whole file is read into memory instead.
    return FromBytes(file.readAll());
}

} // namespace PictureOrientation
