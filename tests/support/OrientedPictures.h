#pragma once

// Photos as a camera held on its side stores them: the pixels laid out for one of the eight
// EXIF orientations and the Orientation tag set with exiv2, so that a viewer that honours
// the tag shows the same picture as the plain upright file.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QString>
#include <exiv2/exiv2.hpp>

namespace OrientedPictures {

// Four quarters in four colours: each of the eight turns and mirrors of it looks different,
// and the large areas survive JPEG coding and reduction.
inline QImage Quarters(const QSize& size, bool inverted = false) {
    const QRgb colours[4] = {qRgb(220, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 220),
                             qRgb(230, 220, 40)};
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int quarter = (x < size.width() / 2 ? 0 : 1) + (y < size.height() / 2 ? 0 : 2);
            const QRgb c = colours[quarter];
            image.setPixel(x, y,
                           inverted ? qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)) : c);
        }
    }
    return image;
}

// Where the pixel seen at (x, y) of the upright picture is stored, for a stored picture of
// width w and height h, as the EXIF standard describes each value by the place of the stored
// first row and first column in the picture seen.
inline QPoint StoredPoint(int orientation, int x, int y, int w, int h) {
    switch (orientation) {
    case 2: // first row at the top, first column on the right
        return {w - 1 - x, y};
    case 3: // first row at the bottom, first column on the right
        return {w - 1 - x, h - 1 - y};
    case 4: // first row at the bottom, first column on the left
        return {x, h - 1 - y};
    case 5: // first row on the left, first column at the top
        return {y, x};
    case 6: // first row on the right, first column at the top
        return {y, h - 1 - x};
    case 7: // first row on the right, first column at the bottom
        return {w - 1 - y, h - 1 - x};
    case 8: // first row on the left, first column at the bottom
        return {w - 1 - y, x};
    default:
        return {x, y};
    }
}

// The stored pixels of the upright picture for an orientation.
inline QImage Stored(const QImage& upright, int orientation) {
    const bool swaps = orientation >= 5 && orientation <= 8;
    const QSize size = swaps ? upright.size().transposed() : upright.size();
    QImage stored(size, QImage::Format_RGB32);
    for (int y = 0; y < upright.height(); ++y)
        for (int x = 0; x < upright.width(); ++x)
            stored.setPixel(StoredPoint(orientation, x, y, size.width(), size.height()),
                            upright.pixel(x, y));
    return stored;
}

// The picture as seen after a quarter turn clockwise.
inline QImage TurnedClockwise(const QImage& image) {
    QImage turned(image.size().transposed(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            turned.setPixel(image.height() - 1 - y, x, image.pixel(x, y));
    return turned;
}

inline QByteArray EncodeJpeg(const QImage& image, int quality = 92) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

// Writes image as a JPEG; orientation 0 writes no EXIF at all, any other value is stored as
// the Orientation tag. A non-null thumbnail is stored as the EXIF thumbnail.
inline bool WriteJpeg(const QString& path, const QImage& image, int orientation,
                      const QImage& thumbnail = QImage()) {
    if (!image.save(path, "JPG", 92))
        return false;
    if (orientation == 0 && thumbnail.isNull())
        return true;
    try {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        file->readMetadata();
        Exiv2::ExifData exif = file->exifData();
        exif["Exif.Image.Make"] = "Quillcam";
        if (orientation != 0)
            exif["Exif.Image.Orientation"] = uint16_t(orientation);
        if (!thumbnail.isNull()) {
            const QByteArray thumb = EncodeJpeg(thumbnail);
            Exiv2::ExifThumb(exif).setJpegThumbnail(
                reinterpret_cast<const Exiv2::byte*>(thumb.constData()), long(thumb.size()));
        }
        file->setExifData(exif);
        file->writeMetadata();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The mean difference of two images of one size, per colour channel (0 to 255); 255 when
// the sizes differ. JPEG coding and reduction leave a few units; a wrong turn, dozens.
inline double MeanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// What "equal within JPEG tolerance" allows.
constexpr double JpegTolerance = 6.0;

} // namespace OrientedPictures
