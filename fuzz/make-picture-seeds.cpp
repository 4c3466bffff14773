// Writes the seed pictures of the heif and turn targets, which need real encoders: small
// PNG, BMP, TIFF and WebP files from Qt's writers and HEIF and AVIF files from libheif's.
// make-corpus builds and runs it:  make-picture-seeds CORPUS_FOLDER
#include "support/HeifFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>

namespace {

QString corpus;

void Write(const char* target, const char* name, const QByteArray& bytes) {
    QDir().mkpath(corpus + QLatin1Char('/') + QLatin1String(target));
    QFile file(corpus + QLatin1Char('/') + QLatin1String(target) + QLatin1Char('/') +
               QLatin1String(name));
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "make-picture-seeds: %s/%s not written\n", target, name);
}

// A gradient with a dot in one corner, so that a turn changes the pixels.
QImage Picture(QSize size, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgba(x * 255 / size.width(), y * 255 / size.height(), 128,
                                 format == QImage::Format_ARGB32 ? 64 + x * 4 : 255));
    image.setPixel(0, 0, qRgb(255, 255, 255));
    return image.convertToFormat(format);
}

QByteArray Encode(const QImage& image, const char* format, int quality = -1, int compression = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (compression >= 0)
        writer.setCompression(compression);
    writer.write(image);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-picture-seeds CORPUS_FOLDER\n");
        return 2;
    }
    corpus = QString::fromLocal8Bit(argv[1]);
    const QSize size(12, 8);

    // The turn: each type as Qt writes it, and damaged or refused ones.
    QImage titled = Picture(size, QImage::Format_ARGB32);
    titled.setText(QStringLiteral("Title"), QStringLiteral("seed"));
    titled.setDotsPerMeterX(3000);
    const QByteArray png = Encode(titled, "png");
    Write("turn", "png-alpha-text.png", png);
    Write("turn", "png-cut.png", png.left(png.size() - 20));
    Write("turn", "png-grey16.png", Encode(Picture(size, QImage::Format_Grayscale16), "png"));
    Write("turn", "png-indexed.png", Encode(Picture(size, QImage::Format_Indexed8), "png"));
    const QByteArray bmp = Encode(Picture(size, QImage::Format_RGB888), "bmp");
    Write("turn", "bmp-rgb.bmp", bmp);
    Write("turn", "bmp-cut.bmp", bmp.left(bmp.size() - 10));
    Write("turn", "bmp-indexed.bmp", Encode(Picture(size, QImage::Format_Indexed8), "bmp"));
    Write("turn", "tiff-plain.tif", Encode(Picture(size), "tiff", -1, 0));
    Write("turn", "tiff-lzw-alpha.tif",
          Encode(Picture(size, QImage::Format_ARGB32), "tiff", -1, 1));
    Write("turn", "webp-lossless.webp", Encode(Picture(size, QImage::Format_ARGB32), "webp", 100));
    Write("turn", "webp-lossy.webp", Encode(Picture(size), "webp", 50));

    // HEIF and AVIF: plain, turned by the container with an embedded thumbnail, with an
    // EXIF block, with transparency.
    const QImage picture = Picture(QSize(32, 24));
    HeifFile plain;
    Write("heif", "hevc.heic", plain.encode(picture));
    HeifFile turned;
    turned.orientation = heif_orientation_rotate_90_cw;
    turned.thumbnailSide = 16;
    Write("heif", "hevc-turned-thumbnail.heic", turned.encode(picture));
    HeifFile exif;
    exif.exif = TiffWithOrientation(6);
    Write("heif", "hevc-exif.heic", exif.encode(picture));
    HeifFile avif;
    avif.format = heif_compression_AV1;
    avif.alpha = true;
    avif.thumbnailSide = 8;
    Write("heif", "av1-alpha-thumbnail.avif",
          avif.encode(Picture(QSize(32, 24), QImage::Format_ARGB32)));
    return 0;
}
