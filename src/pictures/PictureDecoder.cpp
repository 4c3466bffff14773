/*
 * Reads a picture file whole into bytes_ and turns it into an RGB32 image in two steps that must
 * come in order: open() checks the file and its header and reports pixel and physical size, and
 * decode() then yields the pixels once. JPEG files are decoded by TurboJPEG only in decode(), at a
 * reduced size fitting the target. Other formats (HEIF and AVIF through HeifPicture, the rest
 * through Qt's reader) are decoded fully inside open() into pending_, which decode() hands over.
 * load() chains both calls.
 */
#include "PictureDecoder.h"

#include "HeifPicture.h"
#include "PictureChunks.h"
#include "jpeg/JpegMarkers.h"
#include "jpeg/JpegMemory.h"
#include "jpeg/JpegScale.h"
#include "platform/ImageLimits.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cstring>
#include <turbojpeg.h>

namespace {

constexpr double MetresPerInch = 0.0254;
// About 3779.5 dots per metre, the value used for pictures that give no resolution.
constexpr double DefaultDotsPerMetre = 96.0 / MetresPerInch;

QString SizeText(const QSize& size) {
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

QString TooLargeError(const QSize& size) {
    return QStringLiteral("The picture is too large to load (%1 pixels)").arg(SizeText(size));
}

// The resolution in a JPEG's JFIF header in dots per metre, or 0 when the file gives none
// (no JFIF segment, or density as an aspect ratio only).
void JfifDensity(const QByteArray& bytes, double& x, double& y) {
    // Both results are cleared first, so any early return reports "no density" and PhysicalSizeOf
    // falls back to 96 dpi.
    x = y = 0;
    JpegMarkers::Walker walk(bytes);
    JpegMarkers::Segment segment;
    while (walk.next(&segment)) {
        if (JpegMarkers::IsFrame(segment.marker))
            return; // the frame header: no JFIF segment before it
        const auto* payload = reinterpret_cast<const uchar*>(bytes.constData()) + segment.body;
        if (segment.marker == JpegMarkers::App0 && segment.bodySize >= 14 &&
            memcmp(payload, "JFIF\0", 5) == 0) {
            // The units byte follows the five bytes "JFIF\0" and the two version bytes; the two
            // big-endian densities follow it at offsets 8 and 10.
            const int units = payload[7];
            const int dx = qFromBigEndian<quint16>(payload + 8);
            const int dy = qFromBigEndian<quint16>(payload + 10);
            // Units 1 are dots per inch and 2 dots per centimetre; 0 (aspect ratio only) yields 0.
            // For example, 300 dpi gives 300 / 0.0254, about 11811 dots per metre.
            const double perMetre = units == 1 ? 1.0 / MetresPerInch : units == 2 ? 100.0 : 0.0;
            x = dx * perMetre;
            y = dy * perMetre;
            return;
        }
    }
}

} // namespace

// A zero or negative density falls back to 96 dpi on that axis alone. For example, 1920 pixels at
// 3779.5 dots per metre is 0.508 m, or 50800 hundredths of a millimetre.
QSizeF PhysicalSizeOf(const QSize& pixels, double dotsPerMetreX, double dotsPerMetreY) {
    const double dx = dotsPerMetreX > 0 ? dotsPerMetreX : DefaultDotsPerMetre;
    const double dy = dotsPerMetreY > 0 ? dotsPerMetreY : DefaultDotsPerMetre;
    // metres * 100000 = hundredths of a millimetre
    return QSizeF(pixels.width() / dx * 100000.0, pixels.height() / dy * 100000.0);
}

PictureDecoder::PictureDecoder() : jpeg_(tjInitDecompress()) {}

PictureDecoder::~PictureDecoder() {
    if (jpeg_)
        tjDestroy(jpeg_);
}

PictureInfo PictureDecoder::open(const QString& path) {
    // Reset before any check, so a failed open leaves nothing from the previous file for decode()
    // to return.
    opened_ = false;
    pending_ = QImage();
    PictureInfo info;
    const QString name = Text::ElidedName(path);
    QFile file;
    QString reason;
    if (!RegularFile::OpenForReading(file, path, &reason)) {
        // For a path that is not a regular file, the reason is appended straight after the name
        // instead of being wrapped in "Cannot open".
        info.error = reason == RegularFile::NotAFileReason()
                         ? QStringLiteral("%1 %2").arg(name, reason)
                         : QStringLiteral("Cannot open the file %1 (%2)").arg(name, reason);
        return info;
    }
    const qint64 size = file.size();
    if (size <= 0) {
        info.error = QStringLiteral("The file %1 is empty").arg(name);
        return info;
    }
    bytes_.resize(size); // keeps the capacity of earlier, larger files
    // A short read counts as a failure as well as an error.
    if (file.read(bytes_.data(), size) != size) {
        info.error = QStringLiteral("Cannot read the file %1 (%2)").arg(name, file.errorString());
        return info;
    }
    const auto* data = reinterpret_cast<const uchar*>(bytes_.constData());
    isJpeg_ = JpegMarkers::StartsLikeJpeg(bytes_);
    // Only non-JPEG data goes through the chunk and offset checks; a JPEG header is read by
    // TurboJPEG below.
    if (!isJpeg_) {
        // Sizes in the file are checked before any reader trusts them.
        const QString lie = PictureChunks::SizeRefusal(bytes_);
        if (!lie.isEmpty()) {
            info.error = QStringLiteral("The picture cannot be read (%1)").arg(lie);
            return info;
        }
        // For these formats, success already means the pixels sit in pending_, so opened_ simply
        // follows the result.
        info = HeifPicture::LooksLikeHeif(bytes_) ? openWithHeif() : openWithQt();
        opened_ = info.ok();
        return info;
    }

    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    // A warning (stray bytes before a marker, say) still leaves a readable header.
    const bool readable =
        jpeg_ && (tjDecompressHeader3(jpeg_, data, static_cast<unsigned long>(size), &width,
                                      &height, &subsampling, &colourspace) == 0 ||
                  tjGetErrorCode(jpeg_) == TJERR_WARNING);
    if (!readable || width <= 0 || height <= 0) {
        info.error = QStringLiteral("The picture's size cannot be read (%1)")
                         .arg(QString::fromLocal8Bit(tjGetErrorStr2(jpeg_)));
        return info;
    }
    info.pixelSize = pixelSize_ = QSize(width, height);
    // The size limit is checked before any pixel buffer is allocated; pixelSize is reported even
    // when the picture is refused.
    if (!PictureSizeAllowed(info.pixelSize)) {
        info.error = TooLargeError(info.pixelSize);
        return info;
    }
    if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK) {
        // TurboJPEG cannot turn these into RGB; Qt's reader can.
        isJpeg_ = false;
        info = openWithQt();
        opened_ = info.ok();
        return info;
    }
    double dpmX = 0, dpmY = 0;
    // A JPEG's physical size comes from its JFIF header alone.
    JfifDensity(bytes_, dpmX, dpmY);
    info.physicalSize = PhysicalSizeOf(info.pixelSize, dpmX, dpmY);
    opened_ = true;
    return info;
}

PictureInfo PictureDecoder::openWithQt() {
    PictureInfo info;
    QBuffer buffer(&bytes_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt is told not to apply an orientation itself, so the pixels come out as stored.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        info.error = QStringLiteral("The picture cannot be read (%1)").arg(reader.errorString());
        return info;
    }
    info.pixelSize = pixelSize_ = size;
    if (!PictureSizeAllowed(size)) {
        info.error = TooLargeError(size);
        return info;
    }
    // The header passed our own limit; let Qt allocate up to it (4 bytes a pixel, in MB).
    reader.setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)) + 1);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        info.error = QStringLiteral("The picture cannot be decoded (%1)").arg(reader.errorString());
        return info;
    }
    // Qt gives pictures without a resolution the default of a new image; those count as 96 dpi.
    const QImage fresh(1, 1, QImage::Format_RGB32);
    const double dpmX =
        image.dotsPerMeterX() == fresh.dotsPerMeterX() ? 0.0 : double(image.dotsPerMeterX());
    const double dpmY =
        image.dotsPerMeterY() == fresh.dotsPerMeterY() ? 0.0 : double(image.dotsPerMeterY());
    // The decoded image's own size replaces the header's size, in case the two differ.
    info.pixelSize = pixelSize_ = image.size();
    info.physicalSize = PhysicalSizeOf(image.size(), dpmX, dpmY);
    // Transparent parts come out black, as they would on the black surface.
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // RGB32 drops alpha; after the premultiplied conversion, transparent pixels keep black colour
    // values.
    pending_ = image.convertToFormat(QImage::Format_RGB32);
    if (pending_.isNull())
        info.error = QStringLiteral("Not enough memory for the picture (%1 pixels)")
                         .arg(SizeText(image.size()));
    return info;
}

PictureInfo PictureDecoder::openWithHeif() {
    PictureInfo info;
    const HeifPicture picture(bytes_);
    if (!picture.error().isEmpty()) {
        info.error = picture.error();
        return info;
    }
    info.pixelSize = pixelSize_ = picture.size();
    if (!PictureSizeAllowed(info.pixelSize)) {
        info.error = TooLargeError(info.pixelSize);
        return info;
    }
    // The coded size is checked separately because decoding allocates at that size, which may
    // exceed the shown size.
    if (!PictureSizeAllowed(picture.codedSize())) {
        info.error = TooLargeError(picture.codedSize());
        return info;
    }
    // containerTurns_ is passed as asShown. When it is clear, the picture comes out as stored, so
    // the size is then taken from pending_ rather than from the container.
    info.error = picture.decode(pending_, containerTurns_);
    if (info.ok()) {
        info.pixelSize = pixelSize_ = pending_.size();
        // HEIF pictures are given no resolution here, so they count as 96 dpi.
        info.physicalSize = PhysicalSizeOf(pending_.size(), 0, 0);
    }
    return info;
}

QString PictureDecoder::decode(QImage& image, const QSize& target) {
    if (!opened_)
        return QStringLiteral("No picture is open");
    // Each open allows one decode; a second call reports that no picture is open.
    opened_ = false;
    if (!isJpeg_) {
        // pending_ is reset after the move so that it holds a defined, empty image.
        image = std::move(pending_);
        pending_ = QImage();
        return QString();
    }
    return decodeJpeg(image, target);
}

QString PictureDecoder::decodeJpeg(QImage& image, const QSize& target) {
    const QSize size = ReducedJpegSize(pixelSize_, target);
    // The memory check runs before the output buffer is allocated, at four bytes per pixel of the
    // reduced size.
    const QString noMemory =
        JpegMemory::Refusal(JpegMemory::DecodeBytes(ScanJpegHeader(bytes_), size, 4), pixelSize_);
    if (!noMemory.isEmpty()) {
        image = QImage();
        return noMemory;
    }
    // A buffer left in image by the caller is reused when its size and format already match.
    if (image.size() != size || image.format() != QImage::Format_RGB32)
        image = QImage(size, QImage::Format_RGB32);
    if (image.isNull())
        return QStringLiteral("Not enough memory for the picture (%1 pixels)").arg(SizeText(size));
    // BGRA in memory is 0xAARRGGBB on little-endian machines, QImage's RGB32 with alpha 0xFF.
    const int format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRA : TJPF_ARGB;
    const int result =
        tjDecompress2(jpeg_, reinterpret_cast<const uchar*>(bytes_.constData()),
                      static_cast<unsigned long>(bytes_.size()), image.bits(), size.width(),
                      int(image.bytesPerLine()), size.height(), format, TJFLAG_LIMITSCANS);
    // A warning (a damaged or truncated file) still leaves a picture worth showing.
    if (result != 0 && tjGetErrorCode(jpeg_) != TJERR_WARNING) {
        const QString error = QStringLiteral("The picture cannot be decoded (%1)")
                                  .arg(QString::fromLocal8Bit(tjGetErrorStr2(jpeg_)));
        // On a real error the partly written image is dropped, so the caller gets either a picture
        // or an error.
        image = QImage();
        return error;
    }
    return QString();
}

DecodedPicture PictureDecoder::load(const QString& path, const QSize& target) {
    DecodedPicture result;
    const PictureInfo info = open(path);
    // The sizes are copied even when open() fails, so a refused picture still reports its pixel
    // size.
    result.pixelSize = info.pixelSize;
    result.physicalSize = info.physicalSize;
    result.error = info.ok() ? decode(result.image, target) : info.error;
    return result;
}
