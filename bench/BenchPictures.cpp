/*
 * Generates deterministic camera-like JPEG files and edits their EXIF block for the benchmarks.
 * WriteCameraJpeg fills an RGB32 image from a fixed-seed generator, so every call with the same
 * arguments produces the same pixels. It then saves the image through Qt for half chroma or
 * through TurboJPEG for full chroma. The three EXIF functions each open the file with Exiv2, read
 * its metadata, change or inspect a copy of the EXIF data and write it back. They turn any
 * std::exception into a returned message, or into false for HasExifThumbnail.
 */
#include "BenchPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <cmath>
#include <exiv2/exiv2.hpp>
#include <turbojpeg.h>

namespace BenchPictures {

bool WriteCameraJpeg(const QString& path, const QSize& size, Detail detail, Chroma chroma) {
    // Amplitudes of the brightness grain, the texture and the colour noise.
    const bool dense = detail == Detail::Dense;
    // Dense keeps 5 noise bits, so the grain before texture runs from -16 to 15; Typical keeps 3
    // bits, from -4 to 3.
    const int grainMask = dense ? 31 : 7;
    const double texture = dense ? 14 : 6;
    const int colourMask = dense ? 7 : 3;
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(42);
    const double w = size.width(), h = size.height();
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = y / h;
        for (int x = 0; x < size.width(); ++x) {
            const double fx = x / w;
            // Sky-to-ground shading, a few soft shapes and a hard horizon.
            int r = int(90 + 80 * fy + 40 * std::sin(fx * 17.0) * std::cos(fy * 11.0));
            int g = int(120 + 60 * std::sin(fx * 5.0 + fy * 3.0));
            int b = fy < 0.45 ? int(200 - 90 * fy) : int(60 + 50 * std::cos(fx * 29.0));
            // Fine texture and sensor noise, mostly in brightness, as in real camera files.
            const quint32 noise = random.generate();
            const int grain = int(noise & grainMask) - (grainMask + 1) / 2 +
                              int(texture * std::sin(x * 0.9) * std::sin(y * 1.3));
            // Centres the colour offsets on zero: mask 7 gives -4..3, mask 3 gives -2..1.
            const int half = (colourMask + 1) / 2;
            r += grain + int((noise >> 5) & colourMask) - half;
            g += grain + int((noise >> 8) & colourMask) - half;
            b += grain + int((noise >> 11) & colourMask) - half;
            // The grain and colour offsets can push a channel past 0..255, so each channel is
            // clamped before packing.
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    if (chroma == Chroma::Half)
        return image.save(path, "JPG", 90);
    // Qt's writer always halves the chroma: TurboJPEG writes the full-chroma file.
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long length = 0;
    // Format_RGB32 stores each pixel as B, G, R, unused on a little-endian machine, which
    // TJPF_BGRX reads directly. bytesPerLine is passed as the row pitch. The && skips compression
    // when no encoder was made.
    const bool encoded =
        encoder && tjCompress2(encoder, image.constBits(), image.width(), int(image.bytesPerLine()),
                               image.height(), TJPF_BGRX, &jpeg, &length, TJSAMP_444, 90, 0) == 0;
    QFile file(path);
    // Succeeds only if encoding worked, the file opened, and all length bytes were written.
    const bool written =
        encoded && file.open(QIODevice::WriteOnly) &&
        file.write(reinterpret_cast<const char*>(jpeg), qint64(length)) == qint64(length);
    // The output buffer is allocated by TurboJPEG, so it is released with tjFree rather than
    // delete.
    tjFree(jpeg);
    if (encoder)
        tjDestroy(encoder);
    return written;
}

QString EmbedExifThumbnail(const QString& path) {
    try {
        QImage picture(path);
        if (picture.isNull())
            return QStringLiteral("cannot read %1").arg(path);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // 160 pixels wide in the picture's own proportions.
        picture
            .scaled(160, qMax(1, qRound(160.0 * picture.height() / picture.width())),
                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(&buffer, "JPG", 80);

        auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        exif["Exif.Image.Make"] = "Bench";
        // Orientation is reset to 1 along with the thumbnail.
        exif["Exif.Image.Orientation"] = uint16_t(1);
        Exiv2::ExifThumb thumb(exif);
        thumb.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                               long(jpeg.size()));
        image->setExifData(exif);
        image->writeMetadata();
        return QString();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
}

QString SetOrientation(const QString& path, int orientation) {
    try {
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        // The value is written as given, with no range check.
        exif["Exif.Image.Orientation"] = uint16_t(orientation);
        image->setExifData(exif);
        image->writeMetadata();
        return QString();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
}

bool HasExifThumbnail(const QString& path) {
    try {
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        Exiv2::ExifThumbC thumb(image->exifData());
        // A thumbnail counts as present only if its extracted bytes are non-empty; a file Exiv2
        // cannot open also yields false.
        return thumb.copy().size_ > 0;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace BenchPictures
