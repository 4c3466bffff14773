#include "RewrittenTurn.h"

#include "jpeg/TiffReader.h"
#include "pictures/PictureChunks.h"
#include "pictures/PictureNames.h"
#include "platform/ImageLimits.h"
#include "platform/PropertyItems.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>
#include <QtEndian>

namespace {

constexpr quint16 CompressionTag = 0x0103;
constexpr int TiffNoCompression = 0; // QImageWriter's compression values for TIFF
constexpr int TiffLzw = 1;

// The Qt format name for the file name's type; empty for the types not rewritten.
QByteArray FormatOf(const QString& path) {
    const QString extension = PictureExtension(path);
    if (extension == QLatin1String("png") || extension == QLatin1String("bmp") ||
        extension == QLatin1String("webp"))
        return extension.toLatin1();
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff"))
        return QByteArrayLiteral("tiff");
    return QByteArray();
}

const QString Damaged = QStringLiteral("The picture file is damaged or incomplete");
const QString Animated = QStringLiteral("Animated pictures cannot be turned");

// Whether a BMP file's header agrees with the file: the file size it gives, where its pixels
// start, and, for uncompressed pixels, the rows its width, height and depth need. The reader
// takes a file cut short or a header that lies for a picture with black or missing rows,
// which a rewrite would then keep for good.
bool BmpSizesMatch(const QByteArray& bytes) {
    constexpr qint64 FileHeaderSize = 14;
    if (bytes.size() < FileHeaderSize + 16 || !bytes.startsWith("BM"))
        return false;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 fileSize = qFromLittleEndian<quint32>(data + 2);
    const qint64 pixelsAt = qFromLittleEndian<quint32>(data + 10);
    const qint64 infoSize = qFromLittleEndian<quint32>(data + 14);
    if (fileSize != bytes.size() || infoSize < 12 || FileHeaderSize + infoSize > pixelsAt ||
        pixelsAt >= bytes.size())
        return false;
    qint64 width = 0, height = 0, depth = 0, compression = 0;
    if (infoSize == 12) { // the old OS/2 header: 16-bit sizes, never compressed
        width = qFromLittleEndian<quint16>(data + 18);
        height = qFromLittleEndian<quint16>(data + 20);
        depth = qFromLittleEndian<quint16>(data + 24);
    } else {
        if (bytes.size() < FileHeaderSize + 20)
            return false;
        width = qFromLittleEndian<qint32>(data + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(data + 22)));
        depth = qFromLittleEndian<quint16>(data + 28);
        compression = qFromLittleEndian<quint32>(data + 30);
    }
    constexpr qint64 Plain = 0, BitFields = 3, AlphaBitFields = 6;
    if (compression != Plain && compression != BitFields && compression != AlphaBitFields)
        return true; // run-length coded: as long as its codes say
    const qint64 rowBytes = (width * depth + 31) / 32 * 4;
    return width > 0 && depth > 0 && rowBytes * height <= bytes.size() - pixelsAt;
}

// Why the file's structure rules a rewrite out, "" when it does not: a file cut short or
// damaged in its chunks, an animation, a WebP coded with loss.
QString StructureRefusal(const QByteArray& bytes, const QByteArray& format) {
    if (format == "png") {
        QList<PictureChunks::Chunk> chunks;
        if (!PictureChunks::WalkPng(bytes, &chunks))
            return Damaged;
        for (const PictureChunks::Chunk& chunk : chunks)
            if (chunk.type == "acTL")
                return Animated;
    } else if (format == "webp") {
        return WebpTurnRefusal(bytes);
    } else if (format == "bmp" && !BmpSizesMatch(bytes)) {
        return Damaged;
    }
    return QString();
}

// The TIFF compression to write: none when the original has none, LZW otherwise (Qt's
// writer has no other lossless one).
int TiffCompressionOf(const QByteArray& bytes) {
    const TiffReader tiff(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
    const qsizetype entry = tiff.ok() ? tiff.find(tiff.ifd0(), CompressionTag) : -1;
    return entry >= 0 && tiff.value(entry) == 1 ? TiffNoCompression : TiffLzw;
}

// Whether both pictures hold the same pixels: compared in one format that keeps every bit of
// either, transparent pixels alike, whatever colour profile each carries.
bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    const bool deep = a.depth() > 32 || b.depth() > 32;
    const QImage::Format common =
        deep ? QImage::Format_RGBA64_Premultiplied : QImage::Format_ARGB32_Premultiplied;
    QImage first = a.convertToFormat(common);
    QImage second = b.convertToFormat(common);
    first.setColorSpace(QColorSpace());
    second.setColorSpace(QColorSpace());
    return first == second;
}

} // namespace

QString WebpTurnRefusal(const QByteArray& bytes) {
    switch (PictureChunks::WebpCodingOf(bytes)) {
    case PictureChunks::WebpCoding::Damaged:
        return Damaged;
    case PictureChunks::WebpCoding::Animated:
        return Animated;
    case PictureChunks::WebpCoding::Lossy:
        return QStringLiteral("WebP pictures stored with loss cannot be turned without losing "
                              "quality");
    case PictureChunks::WebpCoding::Lossless:
        break;
    }
    return QString();
}

bool IsRewritableType(const QString& path) {
    return !FormatOf(path).isEmpty();
}

RewrittenPicture TurnByRewriting(const QByteArray& original, const QString& path,
                                 bool counterClockwise) {
    RewrittenPicture result;
    // Sizes in the file are checked before any reader trusts them.
    result.error = PictureChunks::SizeRefusal(original);
    if (!result.ok())
        return result;
    const QByteArray format = FormatOf(path);
    QByteArray source = original;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (format.isEmpty() || reader.format() != format) {
        result.error = QStringLiteral("The file does not hold a picture of the type its name says");
        return result;
    }
    result.error = StructureRefusal(original, format);
    if (!result.ok())
        return result;
    if (reader.imageCount() > 1) {
        result.error = QStringLiteral("Files holding more than one picture cannot be turned");
        return result;
    }
    const QSize size = reader.size();
    if (!PictureSizeAllowed(size)) {
        result.error = QStringLiteral("The picture is too large to turn (%1 x %2 pixels)")
                           .arg(size.width())
                           .arg(size.height());
        return result;
    }
    reader.setAllocationLimit(int(MaxPicturePixels * 8 / (1024 * 1024)) + 1);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        result.error =
            QStringLiteral("The picture cannot be decoded (%1)").arg(reader.errorString());
        return result;
    }

    // Quarter turns by QImage::transformed move every pixel exactly and keep the format.
    QImage turned = image.transformed(QTransform().rotate(counterClockwise ? -90 : 90));
    turned.setDotsPerMeterX(image.dotsPerMeterY());
    turned.setDotsPerMeterY(image.dotsPerMeterX());
    image = QImage(); // a large picture is held in few copies at a time

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, format);
    if (format == "webp")
        writer.setQuality(100); // Qt's WebP writer codes without loss at quality 100
    if (format == "tiff")
        writer.setCompression(TiffCompressionOf(original));
    if (!writer.write(turned)) {
        result.error =
            QStringLiteral("The turned picture cannot be written (%1)").arg(writer.errorString());
        return result;
    }
    out.close();

    if (format == "png") {
        written = PictureChunks::CarryPngMetadata(original, written);
        if (written.isEmpty())
            result.error = QStringLiteral("The picture's metadata cannot be carried over");
    } else if (format != "bmp") {
        QString reason;
        if (!CopyPictureMetadata(original, written, &reason))
            result.error =
                QStringLiteral("The picture's metadata cannot be carried over (%1)").arg(reason);
    }
    if (!result.ok())
        return result;

    if (!SamePixels(QImage::fromData(written, format.constData()), turned)) {
        result.error = QStringLiteral("The turned picture did not read back as written");
        return result;
    }
    result.data = written;
    return result;
}
